#include "engine/audio/AudioMixerGroup.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/items/ItemFixture.h"
#include "game/ui/ScrollHint.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

using ScreensTest = ItemGameTest;

TEST_F(ScreensTest, SettingsPausesAndResumeRestoresTheScaleInForceEvenWhenOpenedTwice) {
  Boot();
  Time::timeScale = 0.5f;
  TapControl(ui()->settingButton.Get());
  EXPECT_TRUE(ui()->Paused());
  EXPECT_EQ(Time::timeScale, 0);
  float before = Time::time;
  Seconds(0.5f);
  EXPECT_EQ(Time::time, before) << "game time stands still";
  ui()->OnButtonSetting();  // opened again while up
  TapControl(ui()->resumeButton.Get());
  EXPECT_FALSE(ui()->Paused());
  EXPECT_EQ(Time::timeScale, 0.5f);
}

TEST_F(ScreensTest, ARoomButtonSwitchesTheRoomAndClosesThePanel) {
  Boot();
  ASSERT_FALSE(ui()->btnRoom.empty());
  TapControl(ui()->settingButton.Get());
  ButtonItem* room = ui()->btnRoom.front().Get();
  EXPECT_TRUE(room->Selected()) << "the panel opens on the room in use";
  TapControl(room);
  EXPECT_FALSE(ui()->Paused());
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(room->Selected());
}

TEST_F(ScreensTest, TheAudioSwitchMutesAndRestores) {
  Boot();
  auto* audio = FindObjectOfType<SimpleAudioManager>(true);
  ASSERT_NE(audio, nullptr);
  struct Step {
    bool on;
    float base, master;
  };
  TapControl(ui()->settingButton.Get());
  for (Step s : {Step{false, 0, -80}, Step{true, 1, 0}}) {
    TapControl(ui()->audioToggle.Get());
    EXPECT_EQ(ui()->audioToggle->IsOn(), s.on);
    EXPECT_EQ(audio->baseVolume, s.base);
    float db = 1;
    ASSERT_TRUE(ui()->masterMixer->GetFloat("MasterVolume", db));
    EXPECT_EQ(db, s.master);
  }
}

TEST_F(ScreensTest, TheDeathCanvasComesHalfASecondAfterADeathAndTwoAfterAnInstantOne) {
  struct Case {
    DamageType kind;
    float delay;
  };
  Boot();
  for (Case c : {Case{DamageType::ByGun, 0.5f}, Case{DamageType::InstantDie, 2.0f}}) {
    plonko()->Die(c.kind);
    Seconds(c.delay - 0.1f);
    EXPECT_FALSE(ui()->DeathCanvasShown()) << c.delay;
    Seconds(0.15f);
    EXPECT_TRUE(ui()->DeathCanvasShown()) << c.delay;
    TapControl(ui()->reviveButton.Get());
    EXPECT_FALSE(ui()->DeathCanvasShown());
    EXPECT_FALSE(registry()->PlonkoDead()) << "the revive control brought the character back";
    EXPECT_TRUE(handler("ak47")->IsEnabled());
  }
}

TEST_F(ScreensTest, ARevivalBeforeTheDelayDropsTheWaitingDeathCanvas) {
  Boot();
  plonko()->Die(DamageType::ByGun);
  Seconds(0.2f);
  plonko()->Reincarnate();
  Seconds(1);
  EXPECT_FALSE(ui()->DeathCanvasShown());
}

// The panels stack: the settings panel over the death card, the no-ads panel over both,
// and only the topmost takes taps.
TEST_F(ScreensTest, SettingsOverTheDeathCardOwnTheTapsAndTheNoAdsPanelTopsBoth) {
  Boot();
  plonko()->Die(DamageType::ByGun);
  Seconds(0.6f);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  Seconds(1.5f);
  TapControl(ui()->settingButton.Get());
  ASSERT_TRUE(ui()->Paused()) << "the gear works while the card shows";

  // What a tap on the card's revive would land on.
  auto topmostAt = [](const Component* c) {
    return EventSystem::RaycastUi(c->GetComponent<RectTransform>()->GetScreenRect().center());
  };
  auto within = [](GameObject* hit, GameObject* root) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->Parent())
      if (t == root->transform()) return true;
    return false;
  };
  EXPECT_TRUE(within(topmostAt(ui()->reviveButton.Get()), ui()->panelSetting.Get()))
      << "the card's revive waits under the open panel";

  ui()->ShowNoAdsPanel();
  Frames(1);
  EXPECT_TRUE(within(topmostAt(ui()->resumeButton.Get()), ui()->noAdsPanel.Get()))
      << "the no-ads panel covers the settings panel";
  TapControl(ui()->noAdsCloseButton.Get());
  EXPECT_FALSE(ui()->noAdsPanel->ActiveSelf());

  ButtonItem* skin = ui()->btnSkin[1].Get();  // free, and not the one worn
  ASSERT_NE(skin->Id(), plonko()->Torso()->CurrentSkinId());
  TapControl(skin);
  EXPECT_EQ(plonko()->Torso()->CurrentSkinId(), skin->Id()) << "a skin row above the card takes the tap";
  EXPECT_FALSE(ui()->Paused());

  TapControl(ui()->reviveButton.Get());
  EXPECT_FALSE(plonko()->IsDead()) << "with the panel closed the card's revive works again";
}

// Drawn headless, so what the player sees can be read back.
class DrawnScreensTest : public ItemGameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Graphics::InitHeadless(1280, 720));
    ItemGameTest::SetUp();
  }
  void TearDown() override {
    ItemGameTest::TearDown();
    Graphics::Shutdown();
  }
  // The colour drawn at a control's centre on the last frame.
  static Color DrawnAt(const Component* c) {
    Vector2 p = c->GetComponent<RectTransform>()->GetScreenRect().center();
    return Graphics::ReadPixels().At(static_cast<int>(p.x), Screen::height - 1 - static_cast<int>(p.y));
  }
};

TEST_F(DrawnScreensTest, WhileDeadTheBarLooksLiveAndPicksTheItemTheRevivalBrings) {
  Boot({Item("ak47", "gun"), Item("m16", "gun")});
  ButtonItem* m16 = button("m16");
  Frames(1);
  Color live = DrawnAt(m16);
  plonko()->Die(DamageType::ByGun);
  Seconds(0.7f);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  Color dead = DrawnAt(m16);
  EXPECT_NEAR(dead.r, live.r, 0.02f) << "the death card's dim leaves the bar as it was";
  EXPECT_NEAR(dead.g, live.g, 0.02f);
  EXPECT_NEAR(dead.b, live.b, 0.02f);

  TapControl(m16);
  EXPECT_EQ(registry()->CurrentStuffId(), "m16") << "a tap on the bar picks the item";
  EXPECT_FALSE(handler("m16")->IsEnabled()) << "no item works while the character is dead";
  TapControl(ui()->reviveButton.Get());
  EXPECT_TRUE(handler("m16")->IsEnabled()) << "the revival brings the item picked";
  EXPECT_TRUE(m16->Selected());
}

TEST_F(ScreensTest, TheDeathCardShowsTheSkinBeingWornAndFollowsASwitchWhileItShows) {
  struct Case {
    const char* skin;
    bool helmet;
  } cases[] = {{"clown", false}, {"knight", true}, {"default", false}};
  Boot();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.skin);
    plonko()->ChangeBodySkin(k.skin);
    plonko()->Die(DamageType::ByGun);
    Seconds(0.6f);
    ASSERT_TRUE(ui()->DeathCanvasShown());
    EXPECT_EQ(ui()->deathCardHead->sprite, std::string("art/character/") + k.skin + "/head.svg");
    EXPECT_EQ(ui()->deathCardHat->gameObject()->ActiveSelf(), k.helmet);
    TapControl(ui()->reviveButton.Get());
  }
  // A skin picked in the settings panel over the card shows on the card at once.
  plonko()->Die(DamageType::ByGun);
  Seconds(0.6f);
  TapControl(ui()->settingButton.Get());
  TapControl(ui()->btnSkin[1].Get());
  EXPECT_EQ(ui()->deathCardHead->sprite, "art/character/clown/head.svg");
}

TEST_F(ScreensTest, TheDeathCardCoversTheHangingCharacterAndItsReviveSitsBelowTheChin) {
  Boot();
  plonko()->Die(DamageType::ByGun);  // a death that leaves the character hanging whole
  Seconds(0.6f);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  Rect card = ui()->plonkoDieCanvas->transform()->Find("Card")->GetComponent<RectTransform>()->GetScreenRect();
  for (auto& ref : plonko()->Parts()) {
    BodyPart* part = ref.Get();
    SCOPED_TRACE(ToString(part->bodyPartType));
    // The lowest and highest points of the piece, roughly its collider's reach.
    Vector3 p = part->transform()->Position();
    for (float dy : {-0.35f, 0.35f}) {
      Vector3 s = Camera::Main()->WorldToScreenPoint({p.x, p.y + dy, 0});
      EXPECT_TRUE(card.Contains({s.x, s.y})) << "nothing of the character shows around the card";
    }
  }
  Rect head = ui()->deathCardHead->GetComponent<RectTransform>()->GetScreenRect();
  Rect revive = ui()->reviveButton->GetComponent<RectTransform>()->GetScreenRect();
  const float chin = head.center().y - head.height * 70 / 180;  // the head's circle, r = 70 of 180
  EXPECT_LT(revive.yMax(), chin) << "the heart sits below the chin";
}

TEST_F(ScreensTest, SettingsRowsShowEveryRoomAndSkinWholeWithItsLockTag) {
  Boot();
  TapControl(ui()->settingButton.Get());
  for (auto* row : {&ui()->btnRoom, &ui()->btnSkin}) {
    ASSERT_EQ(row->size(), 8u);
    for (auto& ref : *row) {
      ButtonItem* b = ref.Get();
      SCOPED_TRACE(b->Id());
      auto* view = b->gameObject()->GetComponentInParent<ScrollView>();
      Rect clip = view->GetComponent<RectTransform>()->GetScreenRect();
      auto inside = [&](const Transform* t) {
        Rect r = t->GetComponent<RectTransform>()->GetScreenRect();
        return r.xMin() >= clip.xMin() && r.xMax() <= clip.xMax() && r.yMin() >= clip.yMin() && r.yMax() <= clip.yMax();
      };
      EXPECT_TRUE(inside(b->transform())) << "the button shows whole";
      EXPECT_TRUE(inside(b->imgTag->transform())) << "its lock tag is not clipped";
    }
  }
}

TEST_F(ScreensTest, ARowLongerThanItsViewShowsArrowsThatScrollIt) {
  Boot();
  // A row of ten buttons in a view that shows three.
  auto* canvas = GameObject::Create("TestCanvas");
  canvas->AddComponent<Canvas>()->sortingOrder = 50;
  auto* viewGo = GameObject::Create("Row", canvas->transform());
  auto* viewRt = viewGo->AddComponent<RectTransform>();
  viewRt->sizeDelta = {340, 120};
  viewGo->AddComponent<Image>()->color = Color(0, 0, 0, 0);
  auto* contentGo = GameObject::Create("Content", viewGo->transform());
  auto* content = contentGo->AddComponent<RectTransform>();
  content->anchorMin = {0, 0};
  content->anchorMax = {0, 1};
  content->pivot = {0, 0.5f};
  content->sizeDelta = {0, 0};
  contentGo->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
  for (int i = 0; i < 10; ++i) {
    auto* b = GameObject::Create("B" + std::to_string(i), contentGo->transform());
    b->AddComponent<RectTransform>()->sizeDelta = {100, 100};
    b->AddComponent<Image>();
  }
  auto* view = viewGo->AddComponent<ScrollView>();
  view->content = content;
  view->movementType = ScrollMovement::Elastic;
  ScrollHint* hint = ScrollHint::AddTo(view, {40, 70});
  Frames(2);
  EXPECT_FALSE(hint->left->gameObject()->ActiveSelf()) << "nothing lies to the left at the start";
  EXPECT_TRUE(hint->right->gameObject()->ActiveSelf()) << "more lies to the right";
  int taps = 0;
  while (hint->right->gameObject()->ActiveSelf() && taps < 10) {
    TapControl(hint->right.Get(), 0.5f);
    ++taps;
    EXPECT_TRUE(hint->left->gameObject()->ActiveSelf()) << "after a page there is more to the left";
  }
  EXPECT_NEAR(view->HorizontalNormalizedPosition(), 1, 0.01f) << "the arrows reach the row's end";
  EXPECT_GE(taps, 3) << "a page is most of a view, not the whole row";
  TapControl(hint->left.Get(), 0.5f);
  EXPECT_LT(view->HorizontalNormalizedPosition(), 1);
}

TEST_F(DrawnScreensTest, TheBarCoversTheScreenDownToItsLastRow) {
  Boot();
  Frames(1);
  PixelImage shot = Graphics::ReadPixels();
  const int last = shot.height - 1;
  for (int x = 40; x < shot.width - 40; x += 97) {
    SCOPED_TRACE(x);
    Color bottom = shot.At(x, last), above = shot.At(x, last - 6);
    EXPECT_NEAR(bottom.r, above.r, 0.03f) << "the last row is the bar's, not the room's";
    EXPECT_NEAR(bottom.g, above.g, 0.03f);
    EXPECT_NEAR(bottom.b, above.b, 0.03f);
  }
}

TEST_F(ScreensTest, APieceFallingOnTheTabsRestsOnThemInSight) {
  Boot();
  Rect tabs = ui()->tabGroup->tabs.front()->GetComponent<RectTransform>()->GetScreenRect();
  for (auto& t : ui()->tabGroup->tabs) {
    Rect r = t->GetComponent<RectTransform>()->GetScreenRect();
    tabs = Rect::MinMaxRect(std::min(tabs.xMin(), r.xMin()), std::min(tabs.yMin(), r.yMin()),
                            std::max(tabs.xMax(), r.xMax()), std::max(tabs.yMax(), r.yMax()));
  }
  // A torn-off head dropped over the middle of the strip.
  BodyPart* head = plonko()->Head();
  head->Separate();
  Vector3 drop = Camera::Main()->ScreenToWorldPoint({tabs.center().x, tabs.yMax() + 150, 10});
  head->RgBody2D()->SetPosition({drop.x, drop.y});
  head->RgBody2D()->SetVelocity({});
  Seconds(3);
  Vector3 lowest = Camera::Main()->WorldToScreenPoint(head->transform()->Position() - Vector3(0, 0.7f, 0));
  EXPECT_GT(lowest.y, tabs.yMax() - 8) << "the head rests on top of the tabs, not behind them";
  EXPECT_LT(head->RgBody2D()->Velocity().magnitude(), 0.1f);
}
