/*
 * Plays scripted touches into the booted game and checks which of them count as taps on free
 * space, and when two presses make a double tap. The spawn counter of the enabled handler shows
 * whether a tap got through; controls, the character and items already lying in the room must all
 * stop it. The later tests ask the touch manager itself, through its pointer check and its double
 * click event.
 */
#include "game/items/ItemFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {
const Vector2 kFreeSpace{0.2f, 0.62f};  // the room's window: no control, no collider
}

TEST_F(ItemGameTest, TapOnABarButtonNeitherSpawnsNorFiresButFreeSpaceDoes) {
  Boot();
  TapSpawner* gun = handler("ak47");
  ASSERT_NE(gun, nullptr);
  ASSERT_TRUE(gun->IsEnabled());
  TapControl(button("ak47"));
  TapControl(ui()->settingButton.Get()->GetComponent<RectTransform>());
  ui()->OnButtonResume();
  EXPECT_EQ(gun->spawned, 0);
  EXPECT_EQ(Stuff::ActiveCount(), 0);
  // The counterpart to the taps above: the same handler does spawn once the finger is on free
  // space, so the zeros were not due to a dead handler.
  Tap(kFreeSpace);
  EXPECT_EQ(gun->spawned, 1);
  EXPECT_EQ(Stuff::ActiveCount(), 1);
}

TEST_F(ItemGameTest, TapOnAColliderIsNotFreeSpace) {
  Boot();
  TapSpawner* gun = handler("ak47");
  BodyPart* torso = plonko()->Torso();
  ASSERT_NE(torso, nullptr);
  Tap(ViewportOfWorld(torso->transform()->Position()));
  EXPECT_EQ(gun->spawned, 0) << "the character is not empty space";
  Tap(kFreeSpace);
  // Has to stop the test on failure, because front() below needs a list that is not empty.
  ASSERT_EQ(gun->spawned, 1);
  Frames(2);
  // The ball now lies where the first free tap was: a tap on it is not free either.
  Stuff* ball = Stuff::ActiveStuffs().front().Get();
  Tap(ViewportOfWorld(ball->transform()->Position()), 0);
  EXPECT_EQ(gun->spawned, 1);
}

TEST_F(ItemGameTest, PointerOverControlIsAskedWhenTheFingerBegins) {
  Boot();
  auto* touch = FindObjectOfType<TouchManager>(true);
  ASSERT_NE(touch, nullptr);
  // Down on free space, then slide onto a bar button: only the beginning counts.
  Vector2 onButton = ViewportOf(button("ak47"));
  char script[256];
  // Finger 1 goes down now, jumps to the button after 0.1 s and lifts at 0.3 s.
  std::snprintf(script, sizeof script, "%.4f down 1 %.3f %.3f\n%.4f move 1 %.5f %.5f\n%.4f up 1\n", Now(),
                kFreeSpace.x, kFreeSpace.y, Now() + 0.1f, onButton.x, onButton.y, Now() + 0.3f);
  ItemBarScript::LoadScript(script);
  bool overWhileSliding = false;
  // Thirty frames are half a second at 60 a second, enough to outlast the lift at 0.3 s, so
  // Touching can be checked after the loop.
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    if (TouchManager::TouchCount() > 0 && TouchManager::GetTouch(0).phase == TouchPhase::Stationary)
      overWhileSliding = overWhileSliding || touch->IsPointerOverControl();
  }
  EXPECT_FALSE(overWhileSliding);
  EXPECT_FALSE(TouchManager::Touching);
}

TEST_F(ItemGameTest, DoubleTapNeedsTwoPressesWithinAQuarterSecond) {
  struct Case {
    const char* name;
    std::vector<float> presses;  // seconds from the first
    int doubleTaps;
  };
  // A press that has completed a pair does not start another: presses at 0, 0.1 and 0.2 s give one
  // double tap, not two.
  const Case cases[] = {
      {"200 ms apart", {0, 0.2f}, 1},
      {"300 ms apart", {0, 0.3f}, 0},
      {"three quick taps", {0, 0.1f, 0.2f}, 1},
      {"two pairs far apart", {0, 0.15f, 1.0f, 1.15f}, 2},
  };
  Boot();
  auto* touch = FindObjectOfType<TouchManager>(true);
  int raised = 0;
  touch->OnDoubleClick.AddListener([&raised] { ++raised; });
  for (const Case& c : cases) {
    raised = 0;
    std::string script;
    float t0 = Now();
    for (float p : c.presses) script += TapLine(kFreeSpace, t0 + p, 0.03f);
    // The half second afterwards keeps the last press of one case from pairing with the first
    // press of the next.
    Play(script, 0.5f);
    EXPECT_EQ(raised, c.doubleTaps) << c.name;
  }
}
