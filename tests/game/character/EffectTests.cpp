// The character's effect operations that items call, in the real game scene.
#include "engine/physics/Joint2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterTest.h"
#include "game/character/DragPlonko.h"
#include "game/items/toys/ToyController.h"
#include "game/items/framework/Stuff.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
// Adds nothing to Stuff, so whatever the recycle test sees comes from the base class alone.
class Pebble : public Stuff {};
const Template kPebble{"EffectPebble", [] {
                         auto* g = GameObject::Create("Pebble");
                         g->AddComponent<Pebble>();
                         return g;
                       }};
}  // namespace

class EffectTest : public CharacterTest {};

// The pebble's recycle is still under way when StopAntTweens runs 0.2 s in. If that call stopped
// tweens that are not its own, the pebble would never go back and would still count as spawned at
// 0.9 s.
TEST_F(EffectTest, StoppingTheAntsLeavesOtherTweensOfTheGameAlone) {
  GameObject* g = Stuff::Spawn(kPebble, {30, 30, 0});
  g->GetComponent<Pebble>()->Recycle({31, 30, 0});
  Seconds(0.2f);
  plonko->StopAntTweens();
  Seconds(0.7f);
  EXPECT_FALSE(Pool::IsSpawned(g)) << "its recycle tween still returned it to the pool";
}

TEST_F(EffectTest, AntsCarryTheCharacterToTheHiveAndKillItTenSecondsLaterUnlessReleased) {
  for (bool released : {false, true}) {
    SCOPED_TRACE(released ? "released" : "carried off");
    // The first pass ends with the character dead, so the second has to revive it before the ants
    // can carry it again.
    if (plonko->IsDead()) plonko->Reincarnate();
    Frames(2);
    Vector3 hive = Torso()->transform()->Position() + Vector3{2, 0, 0};
    int arrived = 0;
    plonko->AntBringPlonkoToHive(hive, [&arrived] { ++arrived; });
    Seconds(3.9f);
    EXPECT_EQ(arrived, 0);
    Seconds(0.3f);
    EXPECT_EQ(arrived, 1);
    // The arrival callback has already run here, so the release can only call off the death still
    // to come.
    if (released) plonko->StopAntTweens();
    Seconds(9.6f);
    EXPECT_FALSE(plonko->IsDead());
    Seconds(0.6f);
    EXPECT_EQ(plonko->IsDead(), !released);
  }
}

TEST_F(EffectTest, TheTeddyStandsInAndTheCharacterComesBackWhereItLay) {
  plonko->ConvertToTeddy(1);
  EXPECT_TRUE(plonko->IsConvertingTeddy);
  EXPECT_FALSE(plonko->gameObject()->ActiveSelf());
  auto* teddy = FindObjectOfType<ToyController>();
  ASSERT_NE(teddy, nullptr);
  // The place is read shortly before the one-second spell ends, because afterwards the teddy is
  // back in its pool. The distance allowed below covers what it may still move in between.
  Seconds(0.9f);
  Vector3 lay = teddy->transform()->Position();
  Seconds(0.2f);
  EXPECT_FALSE(plonko->IsConvertingTeddy);
  EXPECT_TRUE(plonko->gameObject()->ActiveSelf());
  EXPECT_FALSE(Pool::IsSpawned(teddy->gameObject()));
  EXPECT_LT(Vector3::Distance(Torso()->transform()->Position(), lay), 1.0f);
  // The character was inactive for the whole spell, and a joint left disabled would let a piece
  // drop off after the return. Pieces without a joint body are skipped.
  for (auto& p : plonko->Parts())
    if (p->JointBody()) {
      EXPECT_TRUE(p->JointBody()->IsEnabled());
    }
}

// StopDragging switches off only the dragger, while StopMoving makes each body static and marks
// each piece as caught once. The single StartMoving has to undo both, dragger included.
TEST_F(EffectTest, PinningStopsEveryPieceAndTouchesCannotGrabThem) {
  plonko->StopDragging();
  EXPECT_FALSE(plonko->rig.dragger->IsEnabled());
  plonko->StopMoving();
  for (auto& p : plonko->Parts()) {
    EXPECT_EQ(p->RgBody2D()->BodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(p->Catched(), 1);
  }
  plonko->StartMoving();
  EXPECT_TRUE(plonko->rig.dragger->IsEnabled());
  for (auto& p : plonko->Parts()) {
    EXPECT_EQ(p->RgBody2D()->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(p->Catched(), 0);
  }
}

TEST_F(EffectTest, DamageForEveryPieceAndTheKnightWeapons) {
  // Taken before the blow and compared by index, so pieces need not start with equal health.
  std::vector<int> hp;
  for (auto& p : plonko->Parts()) hp.push_back(p->CurHP());
  plonko->TakeDamageForAllPart(5);
  for (size_t i = 0; i < hp.size(); ++i) EXPECT_EQ(plonko->Parts()[i]->CurHP(), hp[i] - 5);
  auto* sword = GameObject::Create("Sword");
  // Replaces the weapons the scene supplied, so the switch is tested on one plain object.
  plonko->rig.weapons = {sword};
  plonko->EquipKnightWeapons(false);
  EXPECT_FALSE(sword->ActiveSelf());
  plonko->EquipKnightWeapons(true);
  EXPECT_TRUE(sword->ActiveSelf());
}

// The scene content the operations drive: smoke while shocked, the ants growing over the
// body in their order, and the knight's arms riding the hands without touching anything.
TEST_F(EffectTest, SmokeAntsAndKnightArmsAreBuiltAndShownWhenTheOperationsSaySo) {
  ParticleSystem* smoke = plonko->rig.smokeVFX.Get();
  ASSERT_NE(smoke, nullptr);
  // Adds up the particles of the effect and its child systems, since the visible smoke may come
  // from either.
  auto live = [](ParticleSystem* ps) {
    int n = 0;
    for (ParticleSystem* s : ps->GetComponentsInChildren<ParticleSystem>(true)) n += s->ParticleCount();
    return n;
  };
  Seconds(0.5f);
  EXPECT_EQ(live(smoke), 0) << "no smoke before a shock";
  plonko->ElectrocutePlonko(0, DamageType::ByGun, 0.5f, 2, 0.1f, 10);
  Seconds(0.5f);
  EXPECT_GT(live(smoke), 3) << "puffs every smokeInterval while shocked";
  plonko->StopElectrocution(true);
  // Puffs already in the air need time to die out after the current stops.
  Seconds(2);
  EXPECT_EQ(live(smoke), 0) << "the smoke clears once the current stops";

  ASSERT_EQ(plonko->rig._antParticles.size(), 6u);
  // Lists the visible ant effects by index in rising order, so the result compares directly with
  // the expected lists. Empty slots are skipped, and a visible effect that is not playing fails at
  // once.
  auto shown = [&] {
    std::vector<int> on;
    for (int i = 0; i < 6; ++i)
      if (ParticleSystem* ps = plonko->rig._antParticles[i].Get(); ps && ps->gameObject()->ActiveInHierarchy()) {
        EXPECT_TRUE(ps->IsPlaying()) << "ant effect " << i << " shows but does not play";
        on.push_back(i);
      }
    return on;
  };
  EXPECT_TRUE(shown().empty()) << "hidden until the hive swarms";
  plonko->PlayAntParticles();
  // Each wait adds to the one before, so the checks fall 0.5, 2.5, 3.5 and 4.5 s after the start.
  // Every list keeps the earlier effects, because none may vanish while the swarm grows.
  const std::pair<float, std::vector<int>> steps[] = {
      {0.5f, {4, 5}}, {2.0f, {1, 4, 5}}, {1.0f, {1, 2, 3, 4, 5}}, {1.0f, {0, 1, 2, 3, 4, 5}}};
  for (auto& [wait, expected] : steps) {
    Seconds(wait);
    EXPECT_EQ(shown(), expected);
  }
  for (int i : {0, 1, 4}) EXPECT_GT(live(plonko->rig._antParticles[i].Get()), 0) << "ant effect " << i;
  plonko->StopAntTweens();
  EXPECT_TRUE(shown().empty());

  ASSERT_EQ(plonko->rig.weapons.size(), 2u);
  BodyPart* rightHand = Part(BodyPartType::RightHand);
  for (auto& w : plonko->rig.weapons) {
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->ActiveSelf()) << "hidden until the dragon comes";
    EXPECT_TRUE(w->transform()->Parent() == LeftHand()->transform() ||
                w->transform()->Parent() == rightHand->transform())
        << "carried by a hand";
    // A collider here would let the arms knock against things, when they are meant only to follow
    // the hand.
    EXPECT_TRUE(w->GetComponentsInChildren<Collider2D>(true).empty()) << "drawn only";
  }
  plonko->EquipKnightWeapons(true);
  // The offset is in world axes, so it changes a little when the hand turns. That is why the check
  // after the push allows 0.2 and not zero.
  const Vector3 before = plonko->rig.weapons[0]->transform()->Position() - rightHand->transform()->Position();
  rightHand->RgBody2D()->AddForce({3, 2}, ForceMode2D::Impulse);
  Seconds(0.3f);
  const Vector3 after = plonko->rig.weapons[0]->transform()->Position() - rightHand->transform()->Position();
  EXPECT_LT(Vector3::Distance(before, after), 0.2f) << "the sword stays in its fist";
}

// A finger anywhere on the drawn mitten finds the hand, not only near its centre.
TEST_F(EffectTest, TheHandsAreFoundAllOverTheirGloves) {
  for (BodyPart* hand : {LeftHand(), Part(BodyPartType::RightHand)}) {
    SCOPED_TRACE(ToString(hand->bodyPartType));
    // With no rotation the centre offset below can be added in world axes. The sync then hands the
    // new pose to physics, as no step runs before the overlap query and it would otherwise test
    // the old pose.
    hand->transform()->SetRotation(Quaternion::identity());
    Physics2D::SyncTransforms();
    // The mitten's circle is 0.19 around (±0.01, -0.06) under an outline 0.055 thick.
    const float side = hand->bodyPartType == BodyPartType::LeftHand ? 1.0f : -1.0f;
    const Vector2 centre = Vector2(hand->transform()->Position()) + Vector2{0.01f * side, -0.06f};
    // At 0.21 the points lie beyond the 0.19 circle but on its outline, which reaches 0.2175 if
    // half its thickness falls outside. The diagonals have length 0.99, so they land at about
    // 0.208. No direction points upward.
    for (Vector2 dir : {Vector2{1, 0}, Vector2{-1, 0}, Vector2{0, -1}, Vector2{0.7f, -0.7f}, Vector2{-0.7f, -0.7f}}) {
      Collider2D* hit = Physics2D::OverlapPoint(centre + dir * 0.21f, LayerMask::GetMask({"Player"}));
      EXPECT_EQ(hit, hand->Col2D()) << dir.x << "," << dir.y;
    }
  }
}
