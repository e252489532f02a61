#include "engine/audio/AudioMixerGroup.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/items/ItemFixture.h"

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
