// Pictures of the bar and its screens for a person to look at: set THUMPEROO_BAR_SHOTS
// to a folder to write them; without it the test is skipped.
#include "engine/render/Graphics.h"
#include "support/PictureTest.h"
#include "engine/render/Render.h"
#include "game/ads/AppLovinAds.h"
#include "game/items/ItemFixture.h"
#include "game/items/framework/RecycleBin.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {

StuffEntry Pictured(const std::string& id, const std::string& tab, const std::string& icon, int ads = 0) {
  StuffEntry e = Item(id, tab, ads);
  e.icon = "art/items/" + icon + ".svg";
  return e;
}

std::vector<StuffEntry> ShowcaseBar() {
  return {
      Pictured("ak47", "gun", "guns/icon_ak47"),
      Pictured("beretta", "gun", "guns/icon_beretta"),
      Pictured("musket", "gun", "guns/icon_musket", 1),
      Pictured("bazooka", "gun", "launchers/icon_bazooka"),
      Pictured("kunai", "gun", "launchers/icon_kunai"),
      Pictured("shuriken", "gun", "launchers/icon_shuriken", 2),
      Pictured("laser", "gun", "launchers/icon_laser_beam", 3),
      Pictured("bow", "gun", "launchers/icon_bow"),
      Pictured("rack", "gun", "guns/icon_rack", 2),
      Pictured("taser", "gun", "launchers/icon_taser"),
      Pictured("rocket", "gun", "launchers/icon_rocket"),
      Pictured("gun_raid", "gun", "guns/icon_gun_raid", 1),
      Pictured("katana", "cold", "melee/icon_katana"),
      Pictured("mace", "cold", "melee/icon_mace"),
      Pictured("buzzsaw", "cold", "saws/icon_buzzsaw", 2),
      Pictured("sickle", "cold", "melee/icon_sickle"),
      Pictured("acid_pot", "stuff", "hazards/icon_acid_pot"),
      Pictured("dragon", "stuff", "magic/icon_dragon", 3),
      Pictured("grenade", "boom", "explosives/icon_f1_grenade"),
      Pictured("dynamite", "boom", "explosives/icon_dynamite", 1),
  };
}

}  // namespace

class LookTest : public PictureTest<ItemGameTest> {
 protected:
  const char* FolderVariable() const override { return "THUMPEROO_BAR_SHOTS"; }
};

TEST_F(LookTest, BarPanelsAndCards) {
  // The stand-in ad network up (the banner under the bar, a rewarded video for the locked
  // gun raid that closes itself), without the app-open card.
  auto& ads = AppLovinAds::settings;
  ads.online = true;
  ads.appOpen = false;
  ads.autoClose = true;
  ads.rewardedSeconds = 0.3f;
  ads.loadDelay = 0.1f;
  Boot(ShowcaseBar());
  for (int i = 0; i < 600 && !FindObjectOfType<AppLovinAds>(true)->IsRewardedAdsReady(); ++i) Frames(1);
  Seconds(0.5f);
  Shot("bar_guns");
  TapControl(ui()->tabGroup->tabs[1].Get(), 0.3f);
  Shot("bar_cold");
  TapControl(ui()->tabGroup->tabs[0].Get(), 0.3f);
  Play(std::string("0 select gun_raid\n"), 0.5f);
  Shot("bar_scrolled");
  auto* bin = FindObjectOfType<RecycleBin>();
  Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.6f, 0.75f, 0})), 0.7f);
  Shot("bin_open");
  TapControl(ui()->settingButton.Get(), 0.3f);
  Shot("pause_panel");
  TapControl(ui()->resumeButton.Get(), 0.3f);
  plonko()->Die(DamageType::ByExplosion);
  Seconds(1.2f);
  Shot("death_canvas");
  TapControl(ui()->reviveButton.Get(), 0.5f);
  ui()->ShowNoAdsPanel();
  Shot("no_ads_panel");
}

// The screens' layers and the room's edges: the settings panel over the death card, the
// card with a skin and its helmet, a torn-off head resting on the tabs.
TEST_F(LookTest, LayersCardsAndTheBarShelf) {
  Boot(ShowcaseBar());
  plonko()->Die(DamageType::ByGun);
  Seconds(1.5f);
  Shot("death_card_default");
  TapControl(ui()->settingButton.Get(), 0.3f);
  Shot("pause_over_death_card");
  TapControl(ui()->resumeButton.Get(), 0.3f);
  TapControl(ui()->reviveButton.Get(), 0.5f);
  plonko()->ChangeBodySkin("knight");
  plonko()->Die(DamageType::ByGun);
  Seconds(1.5f);
  Shot("death_card_knight");
  TapControl(ui()->reviveButton.Get(), 0.5f);
  plonko()->ChangeBodySkin("default");
  BodyPart* head = plonko()->Head();
  head->Separate();
  Rect tab = ui()->tabGroup->tabs[1]->GetComponent<RectTransform>()->GetScreenRect();
  Vector3 drop = Camera::Main()->ScreenToWorldPoint({tab.center().x, tab.yMax() + 120, 10});
  head->RgBody2D()->SetPosition({drop.x, drop.y});
  Seconds(2);
  Shot("head_on_tabs");
}
