// The character's effect operations that items call, in the real game scene.
#include "engine/physics/Joint2D.h"
#include "game/character/CharacterTest.h"
#include "game/character/DragPlonko.h"
#include "game/character/ToyController.h"
#include "game/items/framework/Stuff.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
class Pebble : public Stuff {};
const Template kPebble{"EffectPebble", [] {
                         auto* g = GameObject::Create("Pebble");
                         g->AddComponent<Pebble>();
                         return g;
                       }};
}  // namespace

class EffectTest : public CharacterTest {};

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
    if (plonko->IsDead()) plonko->Reincarnate();
    Frames(2);
    Vector3 hive = Torso()->transform()->Position() + Vector3{2, 0, 0};
    int arrived = 0;
    plonko->AntBringPlonkoToHive(hive, [&arrived] { ++arrived; });
    Seconds(3.9f);
    EXPECT_EQ(arrived, 0);
    Seconds(0.3f);
    EXPECT_EQ(arrived, 1);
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
  Seconds(0.9f);
  Vector3 lay = teddy->transform()->Position();
  Seconds(0.2f);
  EXPECT_FALSE(plonko->IsConvertingTeddy);
  EXPECT_TRUE(plonko->gameObject()->ActiveSelf());
  EXPECT_FALSE(Pool::IsSpawned(teddy->gameObject()));
  EXPECT_LT(Vector3::Distance(Torso()->transform()->Position(), lay), 1.0f);
  for (auto& p : plonko->parts)
    if (p->JointBody()) {
      EXPECT_TRUE(p->JointBody()->IsEnabled());
    }
}

TEST_F(EffectTest, PinningStopsEveryPieceAndTouchesCannotGrabThem) {
  plonko->StopDragging();
  EXPECT_FALSE(plonko->dragger->IsEnabled());
  plonko->StopMoving();
  for (auto& p : plonko->parts) {
    EXPECT_EQ(p->RgBody2D()->BodyType(), RigidbodyType2D::Static);
    EXPECT_EQ(p->Catched(), 1);
  }
  plonko->StartMoving();
  EXPECT_TRUE(plonko->dragger->IsEnabled());
  for (auto& p : plonko->parts) {
    EXPECT_EQ(p->RgBody2D()->BodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(p->Catched(), 0);
  }
}

TEST_F(EffectTest, DamageForEveryPieceAndTheKnightWeapons) {
  std::vector<int> hp;
  for (auto& p : plonko->parts) hp.push_back(p->CurHP());
  plonko->TakeDamageForAllPart(5);
  for (size_t i = 0; i < hp.size(); ++i) EXPECT_EQ(plonko->parts[i]->CurHP(), hp[i] - 5);
  auto* sword = GameObject::Create("Sword");
  plonko->weapons = {sword};
  plonko->EquipKnightWeapons(false);
  EXPECT_FALSE(sword->ActiveSelf());
  plonko->EquipKnightWeapons(true);
  EXPECT_TRUE(sword->ActiveSelf());
}
