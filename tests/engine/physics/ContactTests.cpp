/*
 * Checks which objects hear about contacts, what the messages carry and when they arrive. Steps
 * runs the simulation, and ContactLog components count enter, stay and exit calls for collisions
 * and triggers, keep the last collision and can run a handler of the test's choosing. Later tests
 * change the scene while contacts exist or from within a handler: they destroy objects, add
 * listeners, switch layers or throw. The counts are exact in most places, so a message that is
 * lost or sent twice shows up.
 */
#include <cmath>

#include "PhysicsTest.h"

using namespace Engine;

using ContactTest = PhysicsTest;

TEST_F(ContactTest, EnterCarriesTheImpactSpeedPointsAndNormal) {
  GameObject* floor = Floor();
  auto* floorLog = floor->AddComponent<ContactLog>();
  GameObject* ball = Ball("ball", {0, 5.25f}, 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  int steps = 0;
  // The limit of 200 steps ends the loop if contact is never reported. The 5 m fall takes about
  // one second, or 51 steps.
  while (log->enter == 0 && steps < 200) {
    Steps(1);
    ++steps;
  }
  ASSERT_EQ(log->enter, 1);
  EXPECT_EQ(floorLog->enter, 1);
  const Collision2D& c = log->lastEnter;
  // Measured before the solver stopped it: about sqrt(2 g h) for a 5 m fall.
  EXPECT_NEAR(c.relativeVelocity.magnitude(), std::sqrt(2 * 9.81f * 5), 0.5f);
  EXPECT_GT(c.relativeVelocity.y, 0);  // the floor rises toward the falling ball
  // Each side gets the other's velocity relative to its own, so the two reports have opposite
  // signs, and so do their normals.
  EXPECT_LT(floorLog->lastEnter.relativeVelocity.y, 0);
  EXPECT_EQ(c.gameObject(), floor);
  EXPECT_EQ(c.otherCollider.Get(), ball->GetComponent<Collider2D>());
  // The plain fields describe the other side and those named other describe the receiver's own.
  // The floor has no body, hence null here.
  EXPECT_EQ(c.rigidbody.Get(), nullptr);
  EXPECT_EQ(c.otherRigidbody.Get(), ball->GetComponent<Rigidbody2D>());
  EXPECT_TRUE(c.enabled);
  ASSERT_GE(c.ContactCount(), 1);
  EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // from the floor toward the ball
  EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
  EXPECT_NEAR(floorLog->lastEnter.contacts[0].normal.y, -1, 1e-3f);

  Steps(10);
  // The step that reports the enter does not also report a stay, so ten more steps give exactly
  // ten.
  EXPECT_EQ(log->stay, 10);
  EXPECT_EQ(log->exit, 0);
  ball->GetComponent<Rigidbody2D>()->SetPosition({0, 3});
  Steps(1);
  EXPECT_EQ(log->exit, 1);
  EXPECT_EQ(floorLog->exit, 1);
  // The shapes are apart by the time of the exit, so it carries no points.
  EXPECT_EQ(log->lastExit.ContactCount(), 0);
}

TEST_F(ContactTest, CompoundCollidersReportToTheirObjectAndTheBodysObject) {
  Floor();
  GameObject* body = GameObject::Create("body");
  body->transform()->SetPosition({0, 1});
  body->AddComponent<Rigidbody2D>();
  auto* bodyLog = body->AddComponent<ContactLog>();
  GameObject* foot = GameObject::Create("foot", body->transform());
  foot->transform()->SetLocalPosition({0, -0.5f, 0});
  foot->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  auto* footLog = foot->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_EQ(footLog->enter, 1);
  // The body's object has no collider of its own; it hears of the contact because the foot's
  // collider is attached to its body.
  EXPECT_EQ(bodyLog->enter, 1);
  EXPECT_EQ(bodyLog->lastEnter.otherCollider.Get(), foot->GetComponent<Collider2D>());
}

TEST_F(ContactTest, TriggersReportStayEveryStep) {
  GameObject* zone = Box("zone", {0, 0}, {4, 4}, false);
  zone->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* b = Box("b", {0, 0}, {1, 1});
  b->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  auto* log = b->AddComponent<ContactLog>();
  Steps(1);
  EXPECT_EQ(log->triggerEnter, 1);
  EXPECT_EQ(zoneLog->triggerEnter, 1);
  Steps(120);  // long enough for the body to fall asleep
  EXPECT_TRUE(b->GetComponent<Rigidbody2D>()->IsSleeping());
  // A sleeping body still gets its stay call in each step: one enter, then 120 stays for 120
  // steps.
  EXPECT_EQ(log->triggerStay, 120);
  EXPECT_EQ(zoneLog->triggerStay, 120);
  EXPECT_EQ(log->enter + log->stay, 0);
}

TEST_F(ContactTest, ExitsArriveWhenAnObjectIsDeactivatedMidContact) {
  // Ways in which a contact can end without the shapes moving apart. Each must give one exit to
  // the floor and one to the trigger zone.
  struct Case {
    const char* how;
    std::function<void(GameObject*)> end;
  };
  std::vector<Case> cases = {
      {"deactivate", [](GameObject* g) { g->SetActive(false); }},
      {"deactivate parent", [](GameObject* g) { g->transform()->Parent()->gameObject()->SetActive(false); }},
      {"disable collider", [](GameObject* g) { g->GetComponent<Collider2D>()->SetEnabled(false); }},
      {"destroy", [](GameObject* g) { Object::Destroy(g); }},
      {"destroy immediately", [](GameObject* g) { Object::DestroyImmediate(g); }},
      {"stop simulating", [](GameObject* g) { g->GetComponent<Rigidbody2D>()->SetSimulated(false); }},
  };
  for (const Case& c : cases) {
    Application::ResetForTests();
    GameObject* floor = Floor();
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* zone = Box("zone", {5, 0.5f}, {2, 2}, false);
    zone->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* holder = GameObject::Create("holder");
    // The box overlaps the zone and touches the floor at once. It has a parent so that one of the
    // cases can switch that off instead.
    GameObject* b = Box("b", {5, 0.5f}, {1, 1}, true, holder->transform());
    Steps(3);
    ASSERT_EQ(floorLog->enter, 1) << c.how;
    ASSERT_EQ(zoneLog->triggerEnter, 1) << c.how;
    c.end(b);
    Steps(2);
    EXPECT_EQ(floorLog->exit, 1) << c.how;
    EXPECT_EQ(zoneLog->triggerExit, 1) << c.how;
    // The entry holds the object's name, so the exit must still be able to name the box even when
    // it has been destroyed.
    EXPECT_EQ(floorLog->order.back(), "exit:b") << c.how;
    EXPECT_EQ(zoneLog->order.back(), "texit:b") << c.how;
  }
}

TEST_F(ContactTest, HandlersMayCreateAndDestroyBodiesAndJoints) {
  Floor();
  GameObject* bomb = Ball("bomb", {0, 2}, 0.25f);
  auto* log = bomb->AddComponent<ContactLog>();
  int spawned = 0;
  // Runs while contacts are being reported, so the bodies, colliders and joints are made and
  // removed in the middle of delivery. The bomb goes at its first contact, which keeps the count
  // at five.
  log->onEnter = [&](const Collision2D&) {
    for (int i = 0; i < 5; ++i) {
      GameObject* shard = Ball("shard", {i * 0.6f - 1.2f, 1}, 0.1f);
      shard->AddComponent<HingeJoint2D>();
      ++spawned;
    }
    Object::DestroyImmediate(bomb);
  };
  Steps(60);
  EXPECT_EQ(spawned, 5);
  // One hinge per shard. With no connected body set, a hinge holds its shard to the world, and it
  // still counts as a joint.
  EXPECT_EQ(Physics2D::JointCount(), 5);
  EXPECT_EQ(FindGameObject("bomb"), nullptr);
}

TEST_F(ContactTest, LayerMatrixSwitchesTakeEffectTheSameStep) {
  const int wall = LayerMask::NameToLayer("Wall");
  const int held = LayerMask::NameToLayer("IgnoreWall");
  GameObject* floor = Floor();
  floor->SetLayer(wall);
  GameObject* b = Box("b", {0, 0.5f}, {1, 1});
  b->GetComponent<Rigidbody2D>()->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
  auto* log = b->AddComponent<ContactLog>();
  Steps(5);
  ASSERT_EQ(log->enter, 1);

  Physics2D::IgnoreLayerCollision(wall, 0);
  // The pair was set as (wall, 0) and is asked for as (0, wall): the order of layers does not
  // matter.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, wall));
  Steps(1);
  EXPECT_EQ(log->exit, 1);
  // One step of gravity gives 9.81 * 0.02, about 0.2 downward, so the floor has stopped holding
  // the box within the very step that reports the exit.
  EXPECT_LT(b->GetComponent<Rigidbody2D>()->Velocity().y, -0.1f);  // already falling
  Physics2D::IgnoreLayerCollision(wall, 0, false);
  // At 0.45 the box reaches 0.05 into the floor, so the contact begins again in the next step.
  b->GetComponent<Rigidbody2D>()->SetPosition({0, 0.45f});
  Steps(1);
  EXPECT_EQ(log->enter, 2);

  // Moving the object to another layer re-filters its colliders at once.
  Physics2D::IgnoreLayerCollision(wall, held);
  b->SetLayer(held);
  Steps(1);
  EXPECT_EQ(log->exit, 2);
  b->SetLayer(0);
  b->GetComponent<Rigidbody2D>()->SetPosition({0, 0.45f});
  Steps(1);
  EXPECT_EQ(log->enter, 3);
}

TEST_F(ContactTest, AThrowingHandlerDoesNotStopTheOthers) {
  Floor();
  GameObject* ball = Ball("ball", {0, 0.25f}, 0.25f);
  auto* first = ball->AddComponent<ContactLog>();
  auto* second = ball->AddComponent<ContactLog>();
  // An exception from one handler must be caught and logged; the second log on the same object
  // still gets its enter call.
  first->onEnter = [](const Collision2D&) { throw std::runtime_error("boom"); };
  Steps(3);
  EXPECT_EQ(second->enter, 1);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "boom"));
}

TEST_F(ContactTest, ReceiversFollowComponentsAddedAndRemovedAfterContactsBegan) {
  Floor();
  // A body whose collider sits on a child: callbacks go to both objects.
  GameObject* body = GameObject::Create("body");
  body->transform()->SetPosition({0, 0.25f});
  body->AddComponent<Rigidbody2D>();
  GameObject* foot = GameObject::Create("foot", body->transform());
  foot->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
  Steps(5);  // resting, with nobody listening

  auto* footLog = foot->AddComponent<ContactLog>();
  Steps(1);
  // The contact is several steps old, so a new listener joins with a stay and is sent no late
  // enter.
  EXPECT_EQ(footLog->stay, 1);
  auto* bodyLog = body->AddComponent<ContactLog>();
  Steps(1);
  EXPECT_EQ(footLog->stay, 2);
  EXPECT_EQ(bodyLog->stay, 1);

  // Removing one leaves the others listening; one added in its place hears from then on.
  Object::DestroyImmediate(footLog);
  auto* second = foot->AddComponent<ContactLog>();
  Steps(2);
  EXPECT_EQ(second->stay, 2);
  // One stay from before plus two now: removing the foot's log did not disturb the body's.
  EXPECT_EQ(bodyLog->stay, 3);

  // With no listener left anywhere nothing is delivered, and a late one is heard again.
  Object::DestroyImmediate(second);
  Object::DestroyImmediate(bodyLog);
  Steps(2);
  auto* late = body->AddComponent<ContactLog>();
  Steps(1);
  // The two steps without a listener are not made up for; the count starts with this one.
  EXPECT_EQ(late->stay, 1);
  EXPECT_EQ(late->lastStay.otherCollider.Get(), foot->GetComponent<Collider2D>());
}

TEST_F(ContactTest, AHandlerMayDestroyTheNextReceiverOfTheSameEvent) {
  Floor();
  GameObject* ball = Ball("ball", {0, 0.5f}, 0.25f);
  auto* first = ball->AddComponent<ContactLog>();
  auto* second = ball->AddComponent<ContactLog>();
  auto* third = ball->AddComponent<ContactLog>();
  // Destroys the second log while the same enter event is still being handed out. Delivery must
  // pass over the missing receiver and go on to the third.
  first->onEnter = [second](const Collision2D&) { Object::DestroyImmediate(second); };
  Steps(30);
  EXPECT_EQ(first->enter, 1);
  EXPECT_EQ(third->enter, 1);
  EXPECT_GE(third->stay, 1);
}
