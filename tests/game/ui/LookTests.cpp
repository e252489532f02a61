// Pictures of the bar and its screens for a person to look at: set THUMPEROO_BAR_SHOTS
// to a folder to write them; without it the test is skipped.
#include "engine/render/Graphics.h"
#include "support/PictureTest.h"
#include "engine/render/Render.h"
#include "game/items/ItemFixture.h"
#include "game/items/framework/RecycleBin.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {

StuffEntry Pictured(const std::string& id, StuffTab tab, const std::string& icon, int ads = 0) {
  StuffEntry e = Item(id, tab, ads);
  e.icon = "art/items/" + icon + ".svg";
  return e;
}

std::vector<StuffEntry> ShowcaseBar() {
  return {
      Pictured("ak47", StuffTab::Gun, "guns/icon_ak47"),
      Pictured("beretta", StuffTab::Gun, "guns/icon_beretta"),
      Pictured("musket", StuffTab::Gun, "guns/icon_musket", 1),
      Pictured("bazooka", StuffTab::Gun, "launchers/icon_bazooka"),
      Pictured("kunai", StuffTab::Gun, "launchers/icon_kunai"),
      Pictured("shuriken", StuffTab::Gun, "launchers/icon_shuriken", 2),
      Pictured("laser", StuffTab::Gun, "launchers/icon_laser_beam", 3),
      Pictured("bow", StuffTab::Gun, "launchers/icon_bow"),
      Pictured("rack", StuffTab::Gun, "guns/icon_rack", 2),
      Pictured("taser", StuffTab::Gun, "launchers/icon_taser"),
      Pictured("rocket", StuffTab::Gun, "launchers/icon_rocket"),
      Pictured("gun_raid", StuffTab::Gun, "guns/icon_gun_raid", 1),
      Pictured("katana", StuffTab::Cold, "melee/icon_katana"),
      Pictured("mace", StuffTab::Cold, "melee/icon_mace"),
      Pictured("buzzsaw", StuffTab::Cold, "saws/icon_buzzsaw", 2),
      Pictured("sickle", StuffTab::Cold, "melee/icon_sickle"),
      Pictured("acid_pot", StuffTab::Stuff, "hazards/icon_acid_pot"),
      Pictured("dragon", StuffTab::Stuff, "magic/icon_dragon", 3),
      Pictured("grenade", StuffTab::Boom, "explosives/icon_f1_grenade"),
      Pictured("dynamite", StuffTab::Boom, "explosives/icon_dynamite", 1),
  };
}

}  // namespace

class LookTest : public PictureTest<ItemGameTest> {
 protected:
  const char* FolderVariable() const override { return "THUMPEROO_BAR_SHOTS"; }
};

TEST_F(LookTest, BarPanelsAndCards) {
  Boot(ShowcaseBar());
  Seconds(0.5f);
  Shot("bar_guns");
  TapControl(ui()->tabGroup->tabs[1].Get(), 0.3f);
  Shot("bar_cold");
  TapControl(ui()->tabGroup->tabs[0].Get(), 0.3f);
  Play(std::string("0 select gun_raid\n"), 0.5f);
  Shot("bar_scrolled");
  auto* bin = FindObjectOfType<RecycleBin>();
  Tap(ViewportOfWorld(bin->transform()->TransformPoint({-0.62f, 0, 0})), 0.7f);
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
