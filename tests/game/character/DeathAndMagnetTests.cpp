// The knock-out card in the real game, and the tornado's pull letting go of the
// character's drag state.
#include <functional>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/services/Pool.h"
#include "game/character/CharacterTest.h"
#include "game/character/DragPlonko.h"
#include "game/character/GoldPlonko.h"
#include "game/items/framework/StuffMagnet.h"
#include "game/ui/UIManager.h"

using namespace Engine;
using namespace Thumperoo;

class DeathAndMagnetTest : public CharacterTest {
 protected:
  DragPlonko* drag() const { return plonko->rig.dragger.Get(); }
  // Finger 0 goes down on world point `at` now and lifts a second later.
  void Hold(Vector3 at) {
    // The script takes viewport coordinates and absolute times on the unscaled clock, so the world
    // point is converted and the current time written in. The three frames let the press be
    // handled before the caller looks at the drag.
    Vector3 v = Camera::Main()->WorldToViewportPoint(at);
    float now = Time::unscaledTime;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.4f down 0 %.5f %.5f\n%.4f up 0\n", now, v.x, v.y, now + 1);
    InputScript::LoadFromString(buf);
    Frames(3);
  }
};

TEST_F(DeathAndMagnetTest, ADeathShowsTheCardWithItsJingleAndClosingItPutsTheGoldenCharacterAway) {
  auto* ui = FindObjectOfType<UIManager>();
  ASSERT_NE(ui, nullptr);
  plonko->SpawnGoldPlonko();
  // Waits for the golden character to do its work, for at most 900 frames or 15 s, so a failure
  // ends in the assertion and not in an endless loop.
  for (int i = 0; i < 900 && !plonko->IsDead(); ++i) Frames(1);
  ASSERT_TRUE(plonko->IsDead()) << "the golden character blew it apart";
  // Kept as a plain pointer because closing the card empties plonko->goldPlonko, and the pool is
  // still asked about this object afterwards.
  GameObject* gold = plonko->goldPlonko.Get();
  ASSERT_NE(gold, nullptr);
  Audio::ClearRecorded();
  for (int i = 0; i < 120 && !ui->DeathCanvasShown(); ++i) Frames(1);
  ASSERT_TRUE(ui->DeathCanvasShown());
  Seconds(0.3f);
  EXPECT_EQ(Played("jingle/"), 0) << "the jingle waits a moment after the card";
  // The two waits bracket the jingle: silent 0.3 s after the card is seen, played once by 0.6 s.
  Seconds(0.3f);
  EXPECT_EQ(Played("jingle/ko.ogg"), 1);
  EXPECT_EQ(Played("jingle/"), 1);
  EXPECT_TRUE(Pool::IsSpawned(gold)) << "it lies in the room while the card is up";
  ui->OnButtonRevive();
  Frames(1);
  EXPECT_FALSE(ui->DeathCanvasShown());
  EXPECT_FALSE(plonko->goldPlonko);
  EXPECT_FALSE(Pool::IsSpawned(gold));
  EXPECT_FALSE(plonko->IsDead());
}

TEST_F(DeathAndMagnetTest, ThePullGoingLowersTheDragFlagUnlessAFingerDrags) {
  struct Case {
    const char* name;
    std::function<void()> before, after;
    bool stillDragging;
  } cases[] = {
      {"a finger dragging a hand", [this] { Hold(LeftHand()->transform()->Position()); }, [] { Seconds(1); }, true},
      {"a finger held on empty space", [this] { Hold(Camera::Main()->ViewportToWorldPoint({0.1f, 0.6f, 0})); },
       [] { Seconds(1); }, false},
      {"finger dragging switched off", [this] { plonko->StopDragging(); }, [this] { plonko->StartDragging(); }, false},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Has to run before the magnet exists, so that the finger or the switched-off dragging is
    // already in place when the pull begins and ends.
    k.before();
    if (k.stillDragging) {
      ASSERT_NE(drag()->JointOf(0), nullptr) << "the finger took the hand";
    }
    auto* g = GameObject::Create("Magnet");
    g->transform()->SetPosition(Torso()->transform()->Position() + Vector3{0, 0.5f, 0});
    auto* magnet = g->AddComponent<StuffMagnet>();
    Frames(2);
    ASSERT_TRUE(magnet->tJoint);
    EXPECT_TRUE(drag()->Dragging()) << "the pull counts as dragging";
    // Switched off and not destroyed, so the magnet's own joint can still be read to see that it
    // let go.
    g->SetActive(false);
    Frames(2);
    EXPECT_FALSE(magnet->tJoint);
    EXPECT_EQ(drag()->Dragging(), k.stillDragging);
    if (k.stillDragging) {
      EXPECT_NE(drag()->JointOf(0), nullptr) << "the finger keeps its hand";
    }
    // For the finger cases this waits 1 s on top of the seven frames already run, which takes it
    // past the lift that Hold scheduled.
    k.after();
    Object::Destroy(g);
    Seconds(1);  // the swing the pull left dies down before the next finger aims at a hand
  }
}
