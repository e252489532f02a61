/*
 * Tests the object pool: spawning from a template, despawning, reuse, limits, and what happens
 * when instances are destroyed elsewhere. A probe component on both the root and its child counts
 * lifecycle calls and notes the pose seen in OnEnable, while a global counter tells how often the
 * factory ran. Together they separate a reused instance from a new one and show that placement
 * comes before enabling. Destruction completes at the end of a frame, so tests that check for it
 * run one.
 */
#include "engine/services/Pool.h"

#include <cmath>

#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Records what each lifecycle call saw, as a pooled item resetting itself would.
class Probe : public Behaviour {
 public:
  int awakes = 0, enables = 0, disables = 0;
  // World position and z angle as seen inside OnEnable; reading the transform after Spawn would
  // not show whether placement came first.
  Vector3 poseAtEnable;
  float angleAtEnable = 0;
  bool sawChildInAwake = false;
  void Awake() override {
    ++awakes;
    sawChildInAwake = transform()->ChildCount() == 0 || transform()->GetChild(0)->GetComponent<Probe>() != nullptr;
  }
  void OnEnable() override {
    ++enables;
    poseAtEnable = transform()->Position();
    angleAtEnable = transform()->Rotation().ZAngle();
  }
  void OnDisable() override { ++disables; }
};

// Factory runs since SetUp. If it does not change across a spawn, the instance came from the pool.
int builds = 0;

GameObject* BuildBullet() {
  ++builds;
  GameObject* root = GameObject::Create("Bullet");
  root->AddComponent<Probe>();
  GameObject* tip = GameObject::Create("Tip", root->transform());
  // Set off from the root so that the parent's rotation shows up in the tip's world position.
  tip->transform()->SetLocalPosition({1, 0, 0});
  tip->AddComponent<Probe>();
  return root;
}

class PoolTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    builds = 0;
  }
  // The name identifies the pool and the function builds a new tree when no idle instance is
  // available.
  Template bullet{"Bullet", BuildBullet};
  static Probe* ProbeOf(GameObject* g) { return g->GetComponent<Probe>(); }
  // Relies on Tip being the first child, as BuildBullet makes it.
  static Probe* TipOf(GameObject* g) { return g->transform()->GetChild(0)->GetComponent<Probe>(); }
};

TEST_F(PoolTest, DespawnedInstanceIsReusedAndOnEnableSeesTheNewPose) {
  GameObject* a = Pool::Spawn(bullet, {1, 2, 0});
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->ActiveSelf());
  EXPECT_TRUE(ProbeOf(a)->sawChildInAwake) << "the tree is whole before anything wakes";
  EXPECT_EQ(ProbeOf(a)->poseAtEnable, Vector3(1, 2, 0));
  EXPECT_TRUE(Pool::IsSpawned(a));

  Pool::Despawn(a);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(Pool::IsPooled(a));
  EXPECT_FALSE(Pool::IsSpawned(a));
  EXPECT_EQ(ProbeOf(a)->disables, 1);
  EXPECT_EQ(Pool::CountLive(bullet), 0);
  EXPECT_EQ(Pool::CountIdle(bullet), 1);

  // The 90 degree turn carries the tip's local (1, 0, 0) to (0, 1, 0), so with the root at (5, 6,
  // 0) the tip should be at (5, 7, 0).
  GameObject* b = Pool::Spawn(bullet, {5, 6, 0}, Quaternion::Euler(0, 0, 90));
  EXPECT_EQ(b, a);
  EXPECT_EQ(builds, 1);
  Probe* p = ProbeOf(b);
  EXPECT_EQ(p->awakes, 1);
  // Reuse enables the object again but does not wake it again, so per-spawn resetting belongs in
  // OnEnable and not in Awake.
  EXPECT_EQ(p->enables, 2);
  EXPECT_EQ(p->poseAtEnable, Vector3(5, 6, 0));
  EXPECT_NEAR(p->angleAtEnable, 90.0f, 1e-3f);
  // The child's OnEnable sees the placed parent too: its tip is rotated with it.
  EXPECT_EQ(TipOf(b)->poseAtEnable, Vector3(5, 7, 0));
  EXPECT_EQ(Pool::CountLive(bullet), 1);
}

TEST_F(PoolTest, LimitTakesBackTheOldestLiveInstance) {
  Pool::SetLimit(bullet, 2);
  GameObject* a = Pool::Spawn(bullet, {0, 0, 0});
  GameObject* b = Pool::Spawn(bullet, {1, 0, 0});
  GameObject* c = Pool::Spawn(bullet, {2, 0, 0});
  EXPECT_EQ(c, a) << "the oldest was reused";
  EXPECT_NE(b, a);
  // The instance taken back goes through a normal disable before it is placed again, so its
  // cleanup code still runs.
  EXPECT_EQ(ProbeOf(a)->disables, 1);
  EXPECT_EQ(ProbeOf(a)->poseAtEnable, Vector3(2, 0, 0));
  EXPECT_EQ(Pool::CountLive(bullet), 2);
  EXPECT_EQ(builds, 2);
  // Reuse made the first instance the newest, so the order is now b, then a, and b is the next to
  // be taken.
  GameObject* d = Pool::Spawn(bullet, {3, 0, 0});
  EXPECT_EQ(d, b) << "then the next oldest";
  // With room again, the idle one comes back before anything new is built.
  Pool::Despawn(c);
  // Zero lifts the limit: the instance left live, the idle one and a newly built one make the
  // three counted below.
  Pool::SetLimit(bullet, 0);
  EXPECT_EQ(Pool::Spawn(bullet, {4, 0, 0}), c);
  EXPECT_NE(Pool::Spawn(bullet, {5, 0, 0}), nullptr);
  EXPECT_EQ(Pool::CountLive(bullet), 3);
}

TEST_F(PoolTest, SecondDespawnWarnsAndLeavesThePoolIntact) {
  GameObject* a = Pool::Spawn(bullet, {0, 0, 0});
  Pool::Despawn(a);
  Pool::Despawn(a);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "despawned twice"));
  EXPECT_EQ(ProbeOf(a)->disables, 1);
  EXPECT_EQ(Pool::CountIdle(bullet), 1);
  // Had the instance been queued twice, the next two spawns would hand it out twice.
  GameObject* x = Pool::Spawn(bullet, {0, 0, 0});
  GameObject* y = Pool::Spawn(bullet, {0, 0, 0});
  // Only one idle instance exists, so the second spawn has to build another.
  EXPECT_NE(x, y);
}

TEST_F(PoolTest, RemovePoolDestroysLiveAndIdleInstances) {
  Ref<GameObject> a = Pool::Spawn(bullet, {0, 0, 0});
  Ref<GameObject> b = Pool::Spawn(bullet, {0, 0, 0});
  Pool::Despawn(b.Get());
  Pool::RemovePool(bullet);
  EXPECT_EQ(Pool::CountLive(bullet), 0);
  // The pool forgets its instances at once, although the objects themselves last until the frame
  // below has run.
  EXPECT_FALSE(Pool::IsPooled(a.Get()));
  Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  GameObject* c = Pool::Spawn(bullet, {0, 0, 0});
  EXPECT_NE(c, nullptr);
  // Two were built before the removal, and the third shows that neither was kept for reuse.
  EXPECT_EQ(builds, 3) << "a removed pool starts again from nothing";
}

TEST_F(PoolTest, InstancesDestroyedBehindThePoolsBackLeaveIt) {
  GameObject* holder = GameObject::Create("Holder");
  Ref<GameObject> live = Pool::Spawn(bullet, {0, 0, 0});
  Ref<GameObject> idle = Pool::Spawn(bullet, {0, 0, 0});
  // Spawned under holder, so destroying the holder has to remove it from the pool without any
  // direct call on the instance.
  Ref<GameObject> child = Pool::Spawn(bullet, {0, 0, 0}, Quaternion::identity(), holder->transform());
  Pool::Despawn(idle.Get());
  Object::Destroy(live.Get());
  Object::Destroy(idle.Get());
  Object::Destroy(holder);  // takes the instance spawned under it along

  // Still there until the end of the frame, but no longer the pool's to hand out.
  EXPECT_EQ(Pool::CountLive(bullet), 0);
  // The only idle instance is already marked for destruction, so it is passed over and a fourth
  // tree is built.
  GameObject* fresh = Pool::Spawn(bullet, {0, 0, 0});
  EXPECT_NE(fresh, idle.Get());
  EXPECT_EQ(builds, 4);
  Pool::Despawn(live.Get());  // being destroyed: quietly nothing
  Pool::Despawn(child.Get());  // going with its parent: not rescued by a despawn
  // An instance on its way out is not treated as a stranger, which would have logged a warning.
  EXPECT_FALSE(Log::Contains(LogLevel::Warning, "Pool:"));

  Frames(1);
  EXPECT_FALSE(live);
  EXPECT_FALSE(idle);
  EXPECT_FALSE(child);
  // Only fresh is left; the late despawns did not disturb the count.
  EXPECT_EQ(Pool::CountLive(bullet), 1);
  Pool::Despawn(fresh);
  EXPECT_EQ(Pool::Spawn(bullet, {0, 0, 0}), fresh);
}

TEST_F(PoolTest, SpawnUnderAParentPlacesInWorldSpaceAndDespawnDetaches) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 1});
  // The pose is in world space: under a parent at x 10 with scale 2, world (3, 4, 0) means local
  // (-3.5, 2, 0).
  GameObject* a = Pool::Spawn(bullet, {3, 4, 0}, Quaternion::identity(), parent->transform());
  EXPECT_EQ(a->transform()->Parent(), parent->transform());
  EXPECT_EQ(a->transform()->Position(), Vector3(3, 4, 0));
  EXPECT_EQ(ProbeOf(a)->poseAtEnable, Vector3(3, 4, 0));
  Pool::Despawn(a);
  EXPECT_EQ(parent->transform()->ChildCount(), 0) << "idle instances stay out of other hierarchies";
  GameObject* b = Pool::Spawn(bullet, {1, 1, 0});
  EXPECT_EQ(b, a);
  // A spawn without a parent gives a root object, even when the instance last lived under one.
  EXPECT_EQ(b->transform()->Parent(), nullptr);
}

TEST_F(PoolTest, WarmBuildsSleepingInstances) {
  // Builds ahead of time without waking, which moves the cost of the factory away from the first
  // spawn.
  Pool::Warm(bullet, 3);
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(Pool::CountIdle(bullet), 3);
  GameObject* a = Pool::Spawn(bullet, {0, 0, 0});
  EXPECT_EQ(builds, 3);
  EXPECT_EQ(ProbeOf(a)->awakes, 1) << "a warmed instance wakes on its first spawn";
  EXPECT_EQ(ProbeOf(a)->enables, 1);
}

TEST_F(PoolTest, BadTemplatesAndStrangersAreWarningsNotCrashes) {
  // Three failures with their own messages: an empty template, a name without a factory, and a
  // factory that returns null. Each gives null to the caller.
  EXPECT_EQ(Pool::Spawn(Template{}, {0, 0, 0}), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Spawn of an empty template"));
  EXPECT_EQ(Pool::Spawn(Template{"Ghost", nullptr}, {0, 0, 0}), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Ghost\", which has no factory"));
  EXPECT_EQ(Pool::Spawn(Template{"Nothing", [] { return static_cast<GameObject*>(nullptr); }}, {0, 0, 0}), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "\"Nothing\" built nothing"));

  GameObject* stranger = GameObject::Create("Stranger");
  Pool::Despawn(stranger);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Stranger is not a pooled instance"));
  // A refused object is left as it was, not switched off.
  EXPECT_TRUE(stranger->ActiveSelf());
  Pool::Despawn(nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Despawn of a null object"));
  // A child of an instance is not the instance.
  GameObject* a = Pool::Spawn(bullet, {0, 0, 0});
  Pool::Despawn(a->transform()->GetChild(0)->gameObject());
  // Despawning works on the spawned root only; passing a child does not send the whole instance
  // back.
  EXPECT_TRUE(Pool::IsSpawned(a));
  EXPECT_FALSE(Pool::IsPooled(stranger));
}

TEST_F(PoolTest, TemplatesWithTheSameNameShareOnePool) {
  GameObject* a = Pool::Spawn(bullet, {0, 0, 0});
  Pool::Despawn(a);
  // A copy has the same name, so it draws on the same idle instances.
  Template copy = bullet;
  EXPECT_EQ(Pool::Spawn(copy, {0, 0, 0}), a);
  // Same factory but a different name, so it gets its own pool and its own live count.
  Template other{"Shell", BuildBullet};
  EXPECT_NE(Pool::Spawn(other, {0, 0, 0}), a);
  EXPECT_EQ(Pool::CountLive(bullet), 1);
  EXPECT_EQ(Pool::CountLive(other), 1);
}

}  // namespace
