/*
 * Boots the game, drives the recycle bin with scripted taps and checks its state, its angle and
 * what a clearing leaves behind. The tests boot first, because bin() looks the bin up in the
 * running scene. A tap is aimed at a world point on the bin and turned into viewport coordinates,
 * then game time is run until the next state is due: Idle, Ready, Recycling and back. One test
 * skips the taps and calls the clearing directly, to show which items are spared.
 */
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/items/ItemFixture.h"
#include "game/items/framework/RecycleBin.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;

namespace {

// An item inside an item: the Bomb child has a Ball of its own, so a clearing can meet both it and
// the crate around it, yet the pair must go back to the pool once.
const Template kCrate{"BinCrate", [] {
                        auto* g = GameObject::Create("Crate");
                        g->AddComponent<Ball>();
                        GameObject::Create("Bomb", g->transform())->AddComponent<Ball>();
                        return g;
                      }};

float BinAngle(const RecycleBin* bin) {
  // Folds the upper half of the circle to negative angles: a bin resting at 359.8 reads as -0.2
  // and passes the check for 0 within 0.5, where the raw angle would fail.
  float z = bin->transform()->EulerAngles().z;
  return z > 180 ? z - 360 : z;
}

}  // namespace

class RecycleBinTest : public ItemGameTest {
 protected:
  RecycleBin* bin() { return FindObjectOfType<RecycleBin>(); }
  void TapBin(float after = 0.1f) {
    // The middle of the bin as drawn, whichever way it leans.
    Vector3 p = bin()->transform()->TransformPoint({-0.6f, 0.75f, 0});
    Tap(ViewportOfWorld(p), after);
  }
};

TEST_F(RecycleBinTest, StandsOnTheRightEdgeAndOpensRecyclesIgnoresAndCloses) {
  Boot();
  RecycleBin* b = bin();
  ASSERT_NE(b, nullptr);
  Camera* cam = Camera::Main();
  EXPECT_NEAR(b->transform()->Position().x, cam->ViewportToWorldPoint({1, 0.5f, 10}).x - RecycleBin::kEdgeMargin,
              1e-3f);
  EXPECT_EQ(ThumperooInstaller::tprContainer->TryResolve<RecycleBin>(), b);

  int recycles = 0;
  b->OnRecycle.AddListener([&recycles] { ++recycles; });
  GameObject* crate = Stuff::Spawn(kCrate, {-2, 1, 0});
  GameObject* ball = Stuff::Spawn(BallTemplate(), {2, 1, 0});

  TapBin(0);
  EXPECT_EQ(b->State(), RecycleBinState::Idle) << "opening takes half a second";
  Seconds(0.6f);
  EXPECT_EQ(b->State(), RecycleBinState::Ready);
  EXPECT_NEAR(BinAngle(b), RecycleBin::kOpenAngle, 0.5f);

  // Emptied here so that the two log checks below see only what the recycling itself wrote.
  Log::Clear();
  TapBin(0);
  EXPECT_EQ(b->State(), RecycleBinState::Recycling);
  EXPECT_EQ(recycles, 1);
  Seconds(0.5f);
  TapBin(0);
  EXPECT_EQ(recycles, 1) << "taps while it recycles are ignored";
  Seconds(0.5f);
  EXPECT_FALSE(Pool::IsSpawned(crate));
  EXPECT_FALSE(Pool::IsSpawned(ball));
  EXPECT_FALSE(Log::Contains("despawned twice")) << "a carried item goes back with its carrier, once";
  EXPECT_FALSE(Log::Contains("not a pooled instance"));
  // The waits since recycling began add up to 0.5 + 0.5 + 1.8 = 2.8 s, just past the 2.5 s after
  // which the bin is ready again.
  Seconds(1.8f);
  EXPECT_EQ(b->State(), RecycleBinState::Ready) << "ready again 2.5 s after recycling";

  Tap({0.3f, 0.6f}, 0.7f);
  EXPECT_EQ(b->State(), RecycleBinState::Idle) << "a tap elsewhere closes it";
  EXPECT_NEAR(BinAngle(b), 0, 0.5f);
}

TEST_F(RecycleBinTest, PlainClearingKeepsTheSpecialItemsAndTellsListeners) {
  Boot();
  // A dragon and a voodoo doll are special; the orbital kinetic is not, but stays.
  struct Answering : Stuff {
    Answering(bool special, bool stays) : special(special), stays(stays) {}
    bool special, stays;
    bool IsSpecial() const override { return special; }
    // A special item stays as well, whatever its second flag says, so {true, false} survives a
    // plain clearing just as {false, true} does.
    bool StaysOnPlainClearing() const override { return stays || special; }
  };
  const std::pair<bool, bool> answers[] = {{true, false}, {true, false}, {false, true}, {false, false}};
  std::vector<GameObject*> objects;
  for (auto [special, stays] : answers) {
    auto* g = GameObject::Create("special");
    g->AddComponent<Answering>(special, stays);
    objects.push_back(g);
  }
  int recycles = 0;
  bin()->OnRecycle.AddListener([&recycles] { ++recycles; });
  // Called without opening the bin first; the listener must still hear exactly one recycle. Of the
  // four answers only {false, false} lets its object go, which leaves three.
  bin()->RemoveAllStuffs();
  Frames(1);
  EXPECT_EQ(recycles, 1);
  EXPECT_EQ(Stuff::ActiveCount(), 3) << "only the ordinary object went";
}

TEST_F(RecycleBinTest, TheBinShowsWholeClosedAndOpenAndATapOnItsLidOpensIt) {
  Boot();
  RecycleBin* b = bin();
  Camera* cam = Camera::Main();
  const float right = cam->ViewportToWorldPoint({1, 0.5f, 10}).x, top = cam->ViewportToWorldPoint({0.5f, 1, 10}).y;
  // Checks each sprite under the bin by itself, against the right and top edges of the view. The
  // trace names the moment and the sprite, so a failure tells which piece sticks out.
  auto onScreen = [&](const char* when) {
    for (auto* sr : b->GetComponentsInChildren<SpriteRenderer>()) {
      SCOPED_TRACE(std::string(when) + " " + sr->gameObject()->name);
      Bounds box = sr->GetBounds();
      EXPECT_LT(box.max().x, right) << "nothing of it is cut off at the right edge";
      EXPECT_LT(box.max().y, top);
    }
  };
  onScreen("closed");
  // The lid's middle: a first tap there opens the bin.
  Bounds lid = b->lid->GetComponent<SpriteRenderer>()->GetBounds();
  Tap(ViewportOfWorld(lid.center), 0.7f);
  EXPECT_EQ(b->State(), RecycleBinState::Ready);
  onScreen("open");
}
