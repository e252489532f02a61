/*
 * Checks how poses pass through a parent chain: composed on reading, converted on writing or
 * re-parenting, and tracked by a version that changes for descendants too. The tests build small
 * trees of objects and read the results back through the transforms. Where a parent or a value is
 * refused, the log is read for the warning as well. Positions are compared within 1e-4, because
 * rotation leaves rounding errors.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "support/EngineTest.h"

using namespace Engine;

using TransformTest = CoreTest;

static void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(TransformTest, WorldPoseComposesThroughParents) {
  Transform* p = GameObject::Create("p")->transform();
  p->SetPosition({1, 2, 0});
  p->SetRotation(Quaternion::Euler(0, 0, 90));
  p->SetLocalScale({2, 2, 1});
  Transform* c = GameObject::Create("c", p)->transform();
  c->SetLocalPosition({1, 0, 0});
  // The parent's scale, rotation and position apply in that order: (1, 0, 0) becomes (2, 0, 0),
  // then (0, 2, 0), then (1, 4, 0).
  ExpectNear(c->Position(), {1, 4, 0});
  EXPECT_NEAR(c->Rotation().ZAngle(), 90, 1e-3f);
  ExpectNear(c->Right(), {0, 1, 0});
  ExpectNear(p->InverseTransformPoint(c->Position()), {1, 0, 0});
  c->SetPosition({0, 0, 0});
  ExpectNear(c->Position(), {0, 0, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalPoseAsAsked) {
  Transform* a = GameObject::Create("a")->transform();
  a->SetPosition({5, 0, 0});
  a->SetRotation(Quaternion::Euler(0, 0, 30));
  Transform* x = GameObject::Create("x")->transform();
  x->SetPosition({1, 1, 0});
  x->SetParent(a, true);
  ExpectNear(x->Position(), {1, 1, 0});
  // The new parent is turned by 30, so a world angle of 0 means the local rotation was rewritten
  // to cancel that.
  EXPECT_NEAR(x->Rotation().ZAngle(), 0, 1e-3f);
  Transform* y = GameObject::Create("y")->transform();
  y->SetLocalPosition({1, 0, 0});
  y->SetParent(a, false);
  ExpectNear(y->LocalPosition(), {1, 0, 0});
  // With the local pose kept, the parent's turn carries the child to x = 5 + 0.866 = 5.866.
  EXPECT_NEAR(y->Position().x, 5 + std::cos(30 * Mathf::Deg2Rad), 1e-4f);
}

TEST_F(TransformTest, CyclesAreRefusedAndSiblingOrderIsKept) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  GameObject::Create("c", a);
  a->SetParent(b);
  // The refused call leaves a as a root; accepting it would make a loop that a walk up the parents
  // could not leave.
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "own descendant"));
  b->SetAsLastSibling();
  EXPECT_EQ(a->GetChild(0)->gameObject()->name, "c");
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  EXPECT_EQ(a->GetChild(7), nullptr);
  GameObject::Create("d", b);
  EXPECT_EQ(a->Find("b/d")->gameObject()->name, "d");
  EXPECT_EQ(a->Find("b/zz"), nullptr);
}

TEST_F(TransformTest, MovesBumpTheVersionOfDescendants) {
  Transform* a = GameObject::Create("a")->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  Transform* c = GameObject::Create("c", b)->transform();
  Transform* aside = GameObject::Create("aside", a)->transform();
  Transform* fresh = GameObject::Create("fresh")->transform();  // hardly moved: a low count
  for (int i = 0; i < 5; ++i) a->Translate({1, 0, 0});
  // Physics takes a recorded version equal to the current one as "not moved by code": a
  // version must never come back to one seen before, whatever moves or re-parents.
  std::vector<uint32_t> seen = {c->PoseVersion()};
  const uint32_t asideAt = aside->PoseVersion();
  // The order matters, as each step works on the tree left by the one before: fresh, for example,
  // has to move while b hangs under it.
  const std::function<void()> steps[] = {
      [&] { b->Rotate(10); },
      [&] { b->SetParent(fresh); },  // to ancestors that have moved less
      [&] { fresh->SetPosition({0, 2, 0}); },
      [&] { b->SetParent(a, false); },
      [&] { c->SetParent(nullptr); },
      [&] { c->SetParent(b); },
      [&] { a->SetLocalScale({2, 2, 1}); },
  };
  for (auto& step : steps) {
    step();
    const uint32_t v = c->PoseVersion();
    // The whole history is searched, not just the last value, so a version that comes back after
    // several steps is caught as well.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), v), 0) << "step " << seen.size();
    seen.push_back(v);
  }
  EXPECT_NE(aside->PoseVersion(), asideAt) << "a moved";
  const uint32_t asideNow = aside->PoseVersion();
  b->Rotate(5);
  EXPECT_EQ(aside->PoseVersion(), asideNow) << "a sibling's move leaves it";
}

TEST_F(TransformTest, NonFiniteValuesAreRejected) {
  Transform* a = GameObject::Create("a")->transform();
  a->SetPosition({std::nanf(""), 0, 0});
  ExpectNear(a->Position(), {0, 0, 0});
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "non-finite"));
}

TEST_F(TransformTest, PhysicsWriteBackKeepsAFlip) {
  Transform* a = GameObject::Create("a")->transform();
  a->SetRotation(Quaternion::Euler(0, 180, 0));
  // Physics supplies only a 2D position and a z angle, so the half turn about y has to come from
  // the current rotation.
  a->SetWorldPoseFromPhysics({2, 3}, 45);
  EXPECT_NEAR(a->Rotation().ZAngle(), 45, 1e-3f);
  // The flip survives: local +z still points backwards.
  EXPECT_NEAR(a->Forward().z, -1, 1e-4f);
  ExpectNear(a->Position(), {2, 3, 0});
}
