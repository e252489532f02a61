// The golden character and the teddy in the real game scene.
#include "engine/audio/Audio.h"
#include "engine/physics/Collision2D.h"
#include "game/character/CharacterTest.h"
#include "game/character/GoldPlonko.h"
#include "game/items/toys/ToyController.h"

using namespace Engine;
using namespace Thumperoo;

class GoldAndTeddyTest : public CharacterTest {};

TEST_F(GoldAndTeddyTest, TheGoldenCharacterFliesAtTheHeadAndBlowsTheCharacterApart) {
  // The figure is looked up only after 1.1 s, when it must already be in flight.
  plonko->SpawnGoldPlonko();
  Seconds(1.1f);
  GameObject* g = plonko->goldPlonko.Get();
  ASSERT_NE(g, nullptr);
  auto* gold = g->GetComponent<GoldPlonko>();
  EXPECT_TRUE(gold->isMoving);
  // While flying it is kinematic, so forces do not steer it. After the burst the body turns
  // dynamic and physics takes over.
  EXPECT_TRUE(gold->rb->IsKinematic());
  Transform* halo = g->transform()->Find("Sparkle");
  ASSERT_NE(halo, nullptr);
  EXPECT_TRUE(gold->anim->IsPlaying(GoldPlonko::kShineClip));
  float turn = halo->LocalEulerAngles().z;
  Frames(3);
  EXPECT_NE(halo->LocalEulerAngles().z, turn) << "the halo turns in flight";
  // Steps until the burst but gives up after 600 frames, ten seconds, so a figure that never
  // arrives fails the next check instead of hanging the run.
  for (int i = 0; i < 600 && gold->isMoving; ++i) Frames(1);
  EXPECT_FALSE(gold->isMoving);
  EXPECT_FALSE(gold->anim->IsEnabled()) << "the spin stops when it bursts";
  EXPECT_FALSE(halo->gameObject()->ActiveSelf()) << "a spent figure no longer glows";
  EXPECT_FALSE(gold->rb->IsKinematic());
  EXPECT_TRUE(plonko->IsDead());
  for (auto& p : plonko->Parts()) EXPECT_FALSE(p->Linked()) << "blown apart";
  // Putting the figure away clears the character's reference, but the pooled object lives on. That
  // keeps g, gold and halo usable for the second flight below.
  plonko->DisableGoldPlonko();
  EXPECT_FALSE(plonko->goldPlonko);
  // The pool hands the same figure out again: it shines and flies anew.
  plonko->Reincarnate();
  plonko->SpawnGoldPlonko();
  Seconds(1.1f);
  ASSERT_EQ(plonko->goldPlonko.Get(), g);
  EXPECT_TRUE(gold->isMoving);
  EXPECT_TRUE(gold->anim->IsEnabled());
  EXPECT_TRUE(gold->anim->IsPlaying(GoldPlonko::kShineClip));
  EXPECT_TRUE(halo->gameObject()->ActiveSelf());
}

// Both limits are strict: exactly 6 makes a sound without hurting. 5.5 lies between the limits and
// only sounds, 5 does neither and 6.5 does both.
TEST_F(GoldAndTeddyTest, TeddyHitsHurtOnlyAboveSpeedSixAndSoundAboveFivePointFour) {
  struct Case {
    float speed;
    bool hurts, sounds;
  } cases[] = {{5, false, false}, {5.5f, false, true}, {6, false, true}, {6.5f, true, true}};
  BodyPart* head = Head();
  Collider2D* headCol = head->GetComponent<Collider2D>();
  ASSERT_NE(headCol, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.speed);
    // Each case gets its own toy, far from the character, so the only hit on the head is the one
    // handed in below.
    GameObject* g = Stuff::Spawn(ToyController::Prefab(), {40, 40, 0});
    auto* toy = g->GetComponent<ToyController>();
    int before = head->CurHP();
    // Sounds of the previous case must go, or a silent case would still find them. Health is
    // likewise read anew, as an earlier case may have lowered it.
    Audio::ClearRecorded();
    Collision2D c;
    c.collider = headCol;
    c.relativeVelocity = {k.speed, 0};
    toy->OnCollisionEnter2D(c);
    EXPECT_EQ(head->CurHP() < before, k.hurts);
    EXPECT_EQ(Played("toy/teddy_hit_") > 0, k.sounds);
    Stuff::Despawn(g);
    Frames(1);
  }
}

// Crushing needs two different jaws touching at the same time. The left jaw enters twice and
// leaves once, so a plain counter would stand at 1 and reach 2 with the right jaw alone. The toy
// must survive that and go only when the left jaw returns.
TEST_F(GoldAndTeddyTest, TeddyCrushedByBothViseJawsGoesBackToItsPool) {
  GameObject* g = Stuff::Spawn(ToyController::Prefab(), {40, 40, 0});
  auto* toy = g->GetComponent<ToyController>();
  auto jaw = [](const char* name) {
    auto* j = GameObject::Create(name);
    // The tag is what makes a plain box count as a jaw.
    j->tag = "Vise";
    return j->AddComponent<BoxCollider2D>();
  };
  Collider2D* left = jaw("JawL");
  Collider2D* right = jaw("JawR");
  Collision2D a, b;
  a.collider = left;
  b.collider = right;
  toy->OnCollisionEnter2D(a);
  toy->OnCollisionEnter2D(a);
  EXPECT_TRUE(Pool::IsSpawned(g)) << "one jaw, however often, does not crush";
  toy->OnCollisionExit2D(a);
  toy->OnCollisionEnter2D(b);
  EXPECT_TRUE(Pool::IsSpawned(g));
  toy->OnCollisionEnter2D(a);
  EXPECT_FALSE(Pool::IsSpawned(g));
}

TEST_F(GoldAndTeddyTest, TeddyThrowPushesAlongTheSwipeAndPicksASprite) {
  GameObject* g = Stuff::Spawn(ToyController::Prefab(), {40, 40, 0});
  auto* toy = g->GetComponent<ToyController>();
  ASSERT_TRUE(toy->_spriteRender->sprite);
  Frames(2);
  Vector2 v0 = toy->_rigid->Velocity();
  // The swipe runs purely along x, so falling, which changes y, cannot pass for the push.
  toy->Throw({0, 0}, {3, 0}, nullptr);
  Frames(2);
  EXPECT_GT(toy->_rigid->Velocity().x, v0.x + 0.1f);
}

TEST_F(GoldAndTeddyTest, TheGoldenCharacterPutAwayWhileRollingFliesInStillWhenHandedOutAgain) {
  plonko->SpawnGoldPlonko();
  Seconds(1.1f);
  GameObject* g = plonko->goldPlonko.Get();
  ASSERT_NE(g, nullptr);
  auto* gold = g->GetComponent<GoldPlonko>();
  for (int i = 0; i < 600 && gold->isMoving; ++i) Frames(1);
  ASSERT_FALSE(gold->isMoving);
  // Burst and rolling across the floor when the card closes.
  gold->rb->SetVelocity({4, 1});
  // Speed and spin are left on the body on purpose, to see whether the next flight inherits them.
  gold->rb->SetAngularVelocity(-400);
  plonko->DisableGoldPlonko();
  plonko->Reincarnate();
  plonko->SpawnGoldPlonko();
  Seconds(1.1f);
  // Must be the very same object, since a fresh figure would have no old motion to carry over.
  ASSERT_EQ(plonko->goldPlonko.Get(), g);
  ASSERT_TRUE(gold->isMoving);
  EXPECT_EQ(gold->rb->Velocity().sqrMagnitude(), 0.0f) << "a flying figure is moved by its own steps only";
  EXPECT_EQ(gold->rb->AngularVelocity(), 0.0f);
  Frames(10);
  // DeltaAngle folds the angle around zero, so 359.995 degrees reads as -0.005 and not as almost a
  // full turn.
  EXPECT_NEAR(Mathf::DeltaAngle(0, g->transform()->EulerAngles().z), 0.0f, 0.01f) << "it does not spin on its way in";
}
