/*
 * Builds small scenes by hand, lets the engine's clock run, and then checks what is still spawned,
 * destroyed, placed or touched. The fixture installs the platform but does not boot the game, so
 * each test creates the objects it needs, down to the camera. Pooled objects are judged with
 * Pool::IsSpawned, since they outlive a despawn, and destroyed ones through a Ref, which turns
 * false.
 */
#include "engine/physics/Physics.h"
#include "game/items/ItemFixture.h"
#include "game/character/Bounds.h"
#include "game/items/framework/ChildContacts.h"
#include "game/items/framework/Lifetime.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

const Template kSpark{"TestSpark", [] {
                        auto* g = GameObject::Create("Spark");
                        g->AddComponent<AutoDespawn>()->t = 0.5f;
                        return g;
                      }};
const Template kPebble{"TestPebble", [] {
                         auto* g = GameObject::Create("Pebble");
                         g->AddComponent<Rigidbody2D>();
                         g->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
                         return g;
                       }};

}  // namespace

class LifetimeTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    InstallPlatform();
    ThumperooInstaller::tprContainer = nullptr;
  }
};

TEST_F(LifetimeTest, AutoDespawnReturnsToThePoolOnEverySpawnThenTells) {
  GameObject* spark = Pool::Spawn(kSpark, {});
  int told = 0;
  spark->GetComponent<AutoDespawn>()->OnDespawn.AddListener([&told] { ++told; });
  Seconds(0.4f);
  EXPECT_TRUE(Pool::IsSpawned(spark));
  // Brings the total to 0.6 seconds, past the spark's 0.5; the check before it was at 0.4.
  Seconds(0.2f);
  EXPECT_FALSE(Pool::IsSpawned(spark));
  EXPECT_EQ(told, 1);
  // The listener is not added again, so told reaching 2 shows that it stays with the pooled
  // instance, and that the timer starts afresh on each spawn.
  ASSERT_EQ(Pool::Spawn(kSpark, {}), spark) << "the same instance comes back";
  Seconds(0.6f);
  EXPECT_FALSE(Pool::IsSpawned(spark));
  EXPECT_EQ(told, 2);
}

TEST_F(LifetimeTest, SelfDestructDestroysForGoodAndZeroKeeps) {
  Ref<GameObject> doomed = GameObject::Create("doomed");
  doomed->AddComponent<SelfDestruct>();
  Ref<GameObject> kept = GameObject::Create("kept");
  kept->AddComponent<SelfDestruct>()->selfdestruct_in = 0;
  // The two waits bracket the default delay: still there at 3.9 seconds, gone by 4.1.
  Seconds(3.9f);
  EXPECT_TRUE(doomed);
  Seconds(0.2f);
  EXPECT_FALSE(doomed);
  EXPECT_TRUE(kept);
}

TEST_F(LifetimeTest, DestroyerBoundaryPoolsWhatEntersAndLeavesOthersAlone) {
  auto* zone = GameObject::Create("DeadZone");
  zone->transform()->SetPosition({0, -3, 0});
  auto* box = zone->AddComponent<BoxCollider2D>();
  box->SetSize({20, 1});
  box->SetIsTrigger(true);
  zone->AddComponent<DestroyerBoundary>();
  GameObject* pebble = Pool::Spawn(kPebble, {0, 0, 0});
  // Made with Create instead of Pool::Spawn, but otherwise built like the pebble. At x = 3 it is
  // well within the zone's width of 20, so only its origin sets it apart.
  Ref<GameObject> stray = GameObject::Create("stray");
  stray->AddComponent<Rigidbody2D>();
  stray->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
  stray->transform()->SetPosition({3, 0, 0});
  Seconds(1.5f);
  EXPECT_FALSE(Pool::IsSpawned(pebble));
  EXPECT_TRUE(stray) << "objects no pool keeps are not the boundary's to end";
}

TEST_F(LifetimeTest, BoundsSitOnTheMiddlesOfTheScreenEdges) {
  auto* camObj = GameObject::Create("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform()->SetPosition({0, 0, -10});
  Camera* cam = camObj->AddComponent<Camera>();
  GameObject* frame = Bound::BuildRoomBounds(0.5f, 1.5f);
  Frames(1);
  // The view is twice orthographicSize high, so half its width is that size times the aspect: 5 at
  // an aspect of 0.5 gives 2.5. The 5 and -5 below rely on a default size of 5.
  float halfW = cam->orthographicSize * cam->Aspect();
  struct Want {
    const char* name;
    Vector2 at;
  };
  const Want wants[] = {{"Top", {0, 5}}, {"Left", {-halfW, 0}}, {"Bottom", {0, -5}}, {"Right", {halfW, 0}}};
  for (const Want& w : wants) {
    Transform* side = frame->transform()->Find(w.name);
    ASSERT_NE(side, nullptr) << w.name;
    EXPECT_NEAR(side->Position().x, w.at.x, 1e-3f) << w.name;
    EXPECT_NEAR(side->Position().y, w.at.y, 1e-3f) << w.name;
    EXPECT_TRUE(side->gameObject()->CompareTag("Cube"));
  }
}

TEST_F(LifetimeTest, ChildRelaysForwardTheirOwnContacts) {
  auto* floor = GameObject::Create("floor");
  floor->transform()->SetPosition({0, -2, 0});
  floor->AddComponent<BoxCollider2D>()->SetSize({10, 1});
  auto* item = GameObject::Create("item");
  item->AddComponent<Rigidbody2D>();
  // Neither child has a body of its own; both move with the item. The sensor reaches down to -0.9
  // and the foot to -0.6, so the trigger meets the floor before the solid box lands.
  auto* sensorObj = GameObject::Create("sensor", item->transform());
  sensorObj->transform()->SetLocalPosition({0, -0.6f, 0});
  auto* sensor = sensorObj->AddComponent<CircleCollider2D>();
  sensor->SetRadius(0.3f);
  sensor->SetIsTrigger(true);
  auto* relay = sensorObj->AddComponent<ChildTrigger2D>();
  auto* footObj = GameObject::Create("foot", item->transform());
  footObj->transform()->SetLocalPosition({0, -0.5f, 0});
  footObj->AddComponent<BoxCollider2D>()->SetSize({0.4f, 0.2f});
  auto* feet = footObj->AddComponent<ChildCollision2D>();
  int triggers = 0, collisions = 0;
  // Adds 1 only when the other collider is the floor's, so a contact with the foot beside it would
  // not count.
  relay->OnChildTriggerEnter2D.AddListener([&](Collider2D& other) { triggers += other.gameObject() == floor; });
  feet->OnChildCollisionEnter2D.AddListener([&](const Collision2D&) { ++collisions; });
  Seconds(1.5f);
  EXPECT_GE(triggers, 1);
  EXPECT_GE(collisions, 1);
}
