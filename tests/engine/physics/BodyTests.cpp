/*
 * Checks that a rigid body and its object's transform stay in agreement while forces, type
 * changes, frozen axes and deactivation act on the body. The tests build boxes and balls with the
 * fixture's helpers, change them through a component or the transform, then call Steps so the
 * physics runs before the result is read. Fifty steps make one simulated second, so a step is 0.02
 * s and the expected numbers follow from that. Some checks run with no step in between, to show
 * that a call acts at once.
 */
#include "PhysicsTest.h"

using namespace Engine;

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FallsUnderGravityAndTheTransformFollows) {
  GameObject* g = Box("b", {0, 10}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  Steps(50);  // one second
  EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.05f);
  EXPECT_NEAR(g->transform()->Position().y, rb->Position().y, 1e-5f);
  // Half g t squared gives 4.9 m after one second and the stepped sum comes to about 5.0, so
  // asking for 4.8 leaves room for either.
  EXPECT_LT(g->transform()->Position().y, 10 - 4.8f);
  EXPECT_EQ(Physics2D::Gravity(), Vector2(0, -9.81f));
}

TEST_F(BodyTest, MovingTheTransformOrAParentMovesTheBody) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = Box("child", {1, 0}, {1, 1}, true, root->transform());
  auto* rb = child->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  Steps(1);
  root->transform()->SetPosition({5, 3, 0});
  Steps(1);
  // The child keeps its local offset of 1, so a parent at (5, 3) puts it at x = 5 + 1 = 6. The
  // body has to notice a move made on an ancestor, not on its own object.
  EXPECT_NEAR(rb->Position().x, 6, 1e-4f);
  EXPECT_NEAR(rb->Position().y, 3, 1e-4f);
  child->transform()->SetEulerAngles({0, 0, 30});
  Steps(1);
  EXPECT_NEAR(rb->Rotation(), 30, 1e-3f);
}

TEST_F(BodyTest, KinematicChildFollowsAMovingParentAndPushesBodies) {
  GameObject* arm = GameObject::Create("arm");
  GameObject* paddle = Box("paddle", {0, 0}, {0.5f, 2}, true, arm->transform());
  paddle->GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  GameObject* ball = Ball("ball", {1.0f, 0}, 0.25f);
  ball->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  for (int i = 0; i < 30; ++i) {
    arm->transform()->Translate({0.05f, 0, 0}, true);
    Steps(1);
  }
  // Thirty moves of 0.05 add up to 1.5. The paddle's right face is then at 1.75, so a ball of
  // radius 0.25 in front of it has its centre near 2.
  EXPECT_NEAR(paddle->transform()->Position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(paddle->GetComponent<Rigidbody2D>()->Position().x, 1.5f, 1e-4f);
  EXPECT_GT(ball->transform()->Position().x, 1.7f);  // shoved ahead of the paddle
}

TEST_F(BodyTest, SwitchingBodyTypeKeepsTheBodyWhereItIs) {
  Floor();
  GameObject* g = Box("b", {0, 5}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  Steps(20);
  const Vector2 at = rb->Position();
  const float rot = rb->Rotation();
  // No step runs inside the loop, so a shift in position or angle could come only from the switch
  // itself.
  for (RigidbodyType2D t : {RigidbodyType2D::Static, RigidbodyType2D::Kinematic, RigidbodyType2D::Dynamic}) {
    rb->SetBodyType(t);
    EXPECT_EQ(rb->Position(), at);
    EXPECT_NEAR(Vector2(g->transform()->Position()).x, at.x, 1e-5f);
    EXPECT_NEAR(g->transform()->Position().y, at.y, 1e-5f);
    EXPECT_NEAR(rb->Rotation(), rot, 1e-4f);
  }
  rb->SetBodyType(RigidbodyType2D::Static);
  Steps(20);
  EXPECT_EQ(rb->Position(), at);
  rb->SetBodyType(RigidbodyType2D::Dynamic);
  Steps(100);
  EXPECT_NEAR(rb->Position().y, 0.5f, 0.05f);  // fell on from where it stood
}

TEST_F(BodyTest, MassIsSetOrFromDensityAndTheCentreCanMove) {
  GameObject* g = Box("b", {0, 0}, {2, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  // The mass starts at 1 although the box has an area of 2: area counts only once auto mass is on.
  EXPECT_NEAR(rb->Mass(), 1.0f, 1e-5f);
  rb->SetMass(3);
  EXPECT_NEAR(rb->Mass(), 3.0f, 1e-5f);
  // A solid box has inertia m (w * w + h * h) / 12, here 3 * 5 / 12 = 1.25.
  EXPECT_NEAR(rb->Inertia(), 3.0f * (4 + 1) / 12.0f, 1e-3f);
  rb->SetUseAutoMass(true);
  g->GetComponent<BoxCollider2D>()->SetDensity(2);
  // Density 2 times area 2 gives 4. The mass of 3 set earlier is kept aside and returns when auto
  // mass goes off.
  EXPECT_NEAR(rb->Mass(), 4.0f, 1e-4f);
  rb->SetUseAutoMass(false);
  rb->SetCenterOfMass({0.5f, -0.25f});
  EXPECT_EQ(rb->CenterOfMass(), Vector2(0.5f, -0.25f));
  EXPECT_NEAR(rb->Mass(), 3.0f, 1e-5f);
  rb->ResetCenterOfMass();
  EXPECT_EQ(rb->CenterOfMass(), Vector2(0, 0));
}

TEST_F(BodyTest, OffCentreMassMakesAHangingBodyTurn) {
  // A shifted centre of mass is what tips the rag doll's torso.
  GameObject* g = Box("b", {0, 0}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  auto* pin = g->AddComponent<HingeJoint2D>();
  pin->SetConnectedAnchor({0, 0});
  rb->SetCenterOfMass({0.4f, 0});
  float lowest = 0;
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    // The lowest angle is kept because the pinned box is a pendulum and may be on its way back by
    // the last step.
    lowest = std::min(lowest, rb->Rotation());
  }
  EXPECT_LT(lowest, -60.0f);  // swings down on the heavy side
}

TEST_F(BodyTest, ForcesImpulsesAndTorque) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody2D*)> act;
    Vector2 velocity;
    float angular;  // degrees per second
  };
  const float dt = Time::fixedDeltaTime;
  // The mass is 2 and the box is turned by 90 degrees. The force gives 10 * 0.02 / 2 = 0.1 along
  // x. The relative impulse (2, 0) points along world y after the turn, so it gives 2 / 2 = 1
  // there. The impulse at a point gives the same 1 and also a spin, since it acts 0.5 from the
  // centre.
  std::vector<Case> cases = {
      {"force", [](Rigidbody2D* r) { r->AddForce({10, 0}); }, {10 * dt / 2, 0}, 0},
      {"impulse", [](Rigidbody2D* r) { r->AddForce({0, 4}, ForceMode2D::Impulse); }, {0, 2}, 0},
      {"relative impulse", [](Rigidbody2D* r) { r->AddRelativeForce({2, 0}, ForceMode2D::Impulse); }, {0, 1}, 0},
      {"angular impulse", [](Rigidbody2D* r) { r->AddTorque(1, ForceMode2D::Impulse); }, {0, 0}, 0},
      {"impulse at point", [](Rigidbody2D* r) { r->AddForceAtPosition({0, 2}, {0.5f, 0}, ForceMode2D::Impulse); }, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    Application::ResetForTests();
    GameObject* g = Box("b", {0, 0}, {1, 1});
    g->transform()->SetEulerAngles({0, 0, 90});
    auto* rb = g->GetComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetAngularDrag(0);
    rb->SetMass(2);
    Steps(1);
    c.act(rb);
    // A plain force takes effect in the next step, while an impulse changes the velocity during
    // the call and is read without stepping.
    if (std::string(c.name) == "force") Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.velocity.x, 1e-3f) << c.name;
    EXPECT_NEAR(rb->Velocity().y, c.velocity.y, 1e-3f) << c.name;
    if (std::string(c.name) == "angular impulse") {
      // Inertia is 2 * 2 / 12 = 1/3, so a unit impulse gives 3 radians, or about 172 degrees, per
      // second.
      EXPECT_NEAR(rb->AngularVelocity(), 1 / rb->Inertia() * Mathf::Rad2Deg, 1e-2f);
    }
    if (std::string(c.name) == "impulse at point") {
      EXPECT_GT(rb->AngularVelocity(), 0);
    }
  }
}

TEST_F(BodyTest, DragAndFrozenAxes) {
  GameObject* g = Box("b", {0, 0}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetDrag(2);
  rb->SetVelocity({10, 0});
  Steps(1);
  // Drag divides the velocity by 1 + dt * drag: 10 / 1.04 is about 9.615.
  EXPECT_NEAR(rb->Velocity().x, 10 / (1 + 0.02f * 2), 1e-3f);

  rb->SetDrag(0);
  rb->SetConstraints(RigidbodyConstraints2D::FreezePositionX | RigidbodyConstraints2D::FreezeRotation);
  rb->SetGravityScale(1);
  rb->AddForceAtPosition({50, 0}, {0, 0.5f}, ForceMode2D::Impulse);
  Steps(10);
  // The drag step already carried the box off x = 0, so it is compared with its transform instead
  // of with zero.
  EXPECT_NEAR(rb->Position().x, g->transform()->Position().x, 1e-5f);
  EXPECT_NEAR(rb->Velocity().x, 0, 1e-5f);
  EXPECT_LT(rb->Position().y, -0.01f);  // y is still free
  EXPECT_NEAR(rb->Rotation(), 0, 1e-4f);
  const Vector2 at = rb->Position();
  rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  Steps(10);
  EXPECT_EQ(rb->Position(), at);
}

TEST_F(BodyTest, MovePositionArrivesThroughTheStep) {
  GameObject* g = Box("k", {0, 0}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  rb->MovePosition({0.5f, 0.3f});
  rb->MoveRotation(45);
  Steps(1);
  EXPECT_EQ(rb->Position(), Vector2(0.5f, 0.3f));
  EXPECT_NEAR(rb->Rotation(), 45, 1e-3f);
  // The move leaves no velocity behind, so the body does not drift on in later steps.
  EXPECT_EQ(rb->Velocity(), Vector2(0, 0));
  EXPECT_NEAR(g->transform()->Position().x, 0.5f, 1e-5f);
}

TEST_F(BodyTest, RestingBodiesSleepAndWake) {
  Floor();
  GameObject* g = Box("b", {0, 0.5f}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  Steps(100);
  EXPECT_TRUE(rb->IsSleeping());
  rb->WakeUp();
  EXPECT_TRUE(rb->IsAwake());
  rb->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
  // The same 100 steps were enough for the box to fall asleep above, so staying awake now is due
  // to the mode.
  Steps(100);
  EXPECT_TRUE(rb->IsAwake());
}

TEST_F(BodyTest, AngularVelocityIsInDegrees) {
  GameObject* g = Box("b", {0, 0}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity(90);
  Steps(50);
  EXPECT_NEAR(rb->Rotation(), 90, 0.5f);
  EXPECT_NEAR(g->transform()->Rotation().ZAngle(), 90, 0.5f);
}

TEST_F(BodyTest, DeactivatedBodyStopsAndResumesWhereTheTransformIs) {
  GameObject* g = Box("b", {0, 0}, {1, 1});
  auto* rb = g->GetComponent<Rigidbody2D>();
  Steps(5);
  g->SetActive(false);
  const float y = g->transform()->Position().y;
  Steps(10);
  EXPECT_EQ(g->transform()->Position().y, y);
  g->transform()->SetPosition({3, 3, 0});
  g->SetActive(true);
  // Read before any step: activation itself must place the body at the transform, not where it was
  // when it was switched off.
  EXPECT_EQ(rb->Position(), Vector2(3, 3));
  Steps(1);
  EXPECT_LT(rb->Position().y, 3);
}
