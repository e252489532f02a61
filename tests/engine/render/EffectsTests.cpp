/*
 * Checks particles, trails, lines, 2D lights and world text. Particle tests mostly count live
 * particles after a number of frames, and since one frame is 1/60 s, each expected count follows
 * from rate, lifetime and elapsed time. Trails are checked both by their stored points and by
 * pixels; lines, lights and text chiefly by pixels read back after a frame is drawn. Changes made
 * to a component are therefore followed by Frames before the picture is sampled.
 */
#include "RenderTest.h"

using namespace Engine;

namespace {
// By default nothing is emitted on its own and particles have no speed, so a test sees only what
// it asks for with Emit. The system starts playing without a call to Play.
ParticleSystem* MakeSystem(float rate = 0, float lifetime = 1) {
  auto* ps = GameObject::Create("ps")->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = rate;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = 0;
  return ps;
}
}  // namespace

using ParticleTest = EngineTest;

TEST_F(ParticleTest, EmitAddsParticlesThatExpireWithTheirLifetime) {
  auto* ps = MakeSystem(0, 0.5f);
  ps->Emit(3);
  EXPECT_EQ(ps->ParticleCount(), 3);
  Frames(20);  // 0.33 s
  EXPECT_EQ(ps->ParticleCount(), 3);
  Frames(12);  // 0.53 s
  EXPECT_EQ(ps->ParticleCount(), 0);
  // Emit works on a stopped system too, and the particles still age.
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->Emit(2);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  // 32 frames are 0.53 s, just past the 0.5 s lifetime.
  Frames(32);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  // maxParticles caps every way in.
  ps->main.maxParticles = 4;
  // Starts from an empty system, so 4 of the 10 requested particles fit and the rest are dropped.
  ps->Emit(10);
  EXPECT_EQ(ps->ParticleCount(), 4);
}

TEST_F(ParticleTest, RateAndBurstsEmitOnSchedule) {
  // The 10 s lifetime outlasts the whole test, so no particle expires and the counts simply add
  // up.
  auto* ps = MakeSystem(10, 10);
  // The last burst repeats 3 times, 0.1 s apart: at 0.75, 0.85 and 0.95 s, all before the check at
  // 1.02 s.
  ps->emission.bursts = {ParticleBurst(0, 5), ParticleBurst(0.5f, 2), ParticleBurst(0.75f, 1, 1, 3, 0.1f)};
  ps->main.duration = 2;
  Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 5);  // the burst at 0 (the rate has not made a whole particle yet)
  Frames(30);                         // 0.52 s: the bursts at 0 and 0.5, and 5 from the rate
  // The rate gives 0.517 s * 10 = 5.17, and only whole particles appear.
  EXPECT_EQ(ps->ParticleCount(), 5 + 2 + 5);
  Frames(30);  // 1.02 s: three cycles of the burst at 0.75, 5 more from the rate
  EXPECT_EQ(ps->ParticleCount(), 5 + 2 + 3 + 10);
  // Looping: at 2 s the next loop begins and its burst at 0 fires again.
  Frames(60);  // 2.02 s
  // The first loop left 5 + 2 + 3 from bursts, the new loop adds 5, and the rate has made 20 in
  // 2.02 s: 35 in all. The second loop's other bursts are not due until 2.5 s.
  EXPECT_EQ(ps->ParticleCount(), 5 + 2 + 3 + 5 + 20);
}

TEST_F(ParticleTest, StopLetsParticlesFinishStopAndClearRemovesThem) {
  auto* ps = MakeSystem(60, 1);
  int stopped = 0;
  ps->OnParticleSystemStopped.AddListener([&] { ++stopped; });
  Frames(30);
  int live = ps->ParticleCount();
  // Half a second at 60 per second makes about 30; the loose bound leaves room for how the first
  // frames are counted.
  EXPECT_GT(live, 20);
  EXPECT_TRUE(ps->IsPlaying());
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // 10 frames are 0.17 s, too short for particles with a 1 s lifetime to have all gone, while
  // nothing new may be added.
  Frames(10);
  EXPECT_GT(ps->ParticleCount(), 0);
  EXPECT_LE(ps->ParticleCount(), live);
  // The stopped event waits for the last particle to die; calling Stop is not enough.
  EXPECT_EQ(stopped, 0);
  // Brings the time since Stop to 70 frames, 1.17 s, longer than any particle can live.
  Frames(60);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(stopped, 1);

  ps->Play();
  Frames(30);
  EXPECT_GT(ps->ParticleCount(), 20);
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  Frames(1);
  // The count is checked after one more frame, so the event must have fired by then, and just once
  // for this second stop.
  EXPECT_EQ(stopped, 2);
}

TEST_F(ParticleTest, NonLoopingSystemEndsAfterItsDuration) {
  auto* ps = MakeSystem(20, 0.25f);
  ps->main.loop = false;
  // Emission ends at 0.5 s and the last particle dies at most 0.25 s later, so all is over by 0.75
  // s. The checks fall at 0.33, 0.53 and 0.87 s: emitting, finishing, finished.
  ps->main.duration = 0.5f;
  ps->main.stopAction = ParticleSystemStopAction::Disable;
  Frames(20);
  EXPECT_TRUE(ps->IsPlaying());
  Frames(12);  // past 0.5 s: no more emission, particles finishing
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_TRUE(ps->IsAlive());
  Frames(20);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->gameObject()->ActiveSelf());  // the stop action
}

TEST_F(ParticleTest, ChildrenFollowPlayStopAndIsAlive) {
  auto* root = MakeSystem();
  auto* child = MakeSystem();
  child->transform()->SetParent(root->transform());
  // The first argument passes the stop on to child systems.
  root->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(child->IsPlaying());
  child->Emit(2);
  // Only the child has particles. IsAlive counts children by default, and passing false asks about
  // the root alone.
  EXPECT_TRUE(root->IsAlive());
  EXPECT_FALSE(root->IsAlive(false));
  root->Play();
  EXPECT_TRUE(child->IsPlaying());
  root->Clear();
  EXPECT_EQ(child->ParticleCount(), 0);
}

TEST_F(ParticleTest, SimulateFastForwardsThenPauses) {
  auto* ps = MakeSystem(10, 5);
  // 1.05 s at 10 per second makes 10.5, so 10 whole particles. The extra 0.05 s keeps the tenth
  // away from a rounding edge.
  ps->Simulate(1.05f);
  EXPECT_EQ(ps->ParticleCount(), 10);
  EXPECT_TRUE(ps->IsPaused());
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  Frames(30);
  EXPECT_EQ(ps->ParticleCount(), 10);  // paused: nothing moves or emits
  ps->Simulate(0);                      // restart at time 0: empty, ready to play
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->Play();
  Frames(33);
  // 33 frames are 0.55 s, so 5.5 and thus 5 particles, counted from the restart with nothing left
  // over from the earlier run.
  EXPECT_EQ(ps->ParticleCount(), 5);
}

TEST_F(ParticleTest, ShapesGravityAndSimulationSpace) {
  // Cone pointing up: every particle starts moving upwards within the cone's angle.
  auto* cone = MakeSystem();
  cone->main.startSpeed = 2;
  cone->shape.angle = 30;
  cone->shape.radius = 0.5f;
  // No frame runs between Emit and the loop, so positions and velocities are still those given at
  // birth.
  cone->Emit(50);
  for (const Particle& p : cone->Particles()) {
    EXPECT_NEAR(p.velocity.magnitude(), 2, 1e-4f);
    // A direction at most 30 degrees from straight up keeps at least cos 30 of the speed vertical:
    // 2 * 0.866 = 1.73.
    EXPECT_GE(p.velocity.y, 2 * std::cos(30 * Mathf::Deg2Rad) - 1e-4f);
    EXPECT_LE(std::fabs(p.position.x), 0.5f + 1e-4f);
  }
  // Circle rim: every particle starts on the circle, moving outwards.
  auto* circle = MakeSystem();
  circle->shape.shapeType = ParticleSystemShapeType::Circle;
  circle->shape.radius = 2;
  // Zero thickness leaves only the rim, so every start is exactly 2 from the centre.
  circle->shape.radiusThickness = 0;
  circle->main.startSpeed = 1;
  circle->Emit(50);
  for (const Particle& p : circle->Particles()) {
    EXPECT_NEAR(p.position.magnitude(), 2, 1e-4f);
    // The speed is 1, so the dot product with the unit outward direction reaches 1 only if the
    // particle moves straight out.
    EXPECT_NEAR(Vector3::Dot(p.position.normalized(), p.velocity), 1, 1e-4f);
  }
  // Gravity modifier 1 pulls at world gravity: v = g t.
  auto* falling = MakeSystem(0, 5);
  falling->main.gravityModifier = 1;
  falling->Emit(1);
  Frames(30);
  // 30 frames are 0.5 s, so about -4.9.
  EXPECT_NEAR(falling->Particles()[0].velocity.y, -9.81f * 0.5f, 0.05f);

  // Local space particles ride along with the transform; world space ones stay behind.
  auto* local = MakeSystem(0, 5);
  auto* world = MakeSystem(0, 5);
  world->main.simulationSpace = ParticleSystemSimulationSpace::World;
  // With the shape off, particles start exactly at the system's own position, which makes x = 0
  // exact below.
  local->shape.enabled = world->shape.enabled = false;
  local->Emit(1);
  world->Emit(1);
  // Moved after emitting: a particle born after the move would not show the difference between the
  // two spaces.
  local->transform()->SetPosition({3, 0, 0});
  world->transform()->SetPosition({3, 0, 0});
  Frames(1);
  EXPECT_NEAR(local->Particles()[0].position.x, 0, 1e-5f);  // kept relative to the system
  EXPECT_NEAR(world->Particles()[0].position.x, 0, 1e-5f);  // kept in the world
  // ...so the local one is drawn at x = 3 and the world one at x = 0; EmitAt places in world.
  world->EmitAt({-2, 1, 0}, 1);
  EXPECT_NEAR(world->Particles()[1].position.x, -2, 1e-5f);
  local->EmitAt({-2, 1, 0}, 1);
  // Local particles are stored relative to the system at x = 3, so world x = -2 becomes -2 - 3 =
  // -5.
  EXPECT_NEAR(local->Particles()[1].position.x, -5, 1e-5f);
}

TEST_F(ParticleTest, ColourAndSizeOverLifetime) {
  auto* ps = MakeSystem(0, 1);
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient::Fade(Color::red(), 1, 0);
  ps->sizeOverLifetime.enabled = true;
  // Straight lines between keys: at 0.25, halfway from 1 to 2, the value is 1.5; at 0.75, halfway
  // from 2 down to 0, it is 1.
  ps->sizeOverLifetime.size = LinearCurve{{0, 1}, {0.5f, 2}, {1, 0}};
  EXPECT_NEAR(ps->sizeOverLifetime.size.Evaluate(0.25f), 1.5f, 1e-5f);
  EXPECT_NEAR(ps->sizeOverLifetime.size.Evaluate(0.75f), 1.0f, 1e-5f);
  EXPECT_NEAR(ps->colorOverLifetime.color.Evaluate(0.5f).a, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(LinearCurve().Evaluate(0.3f), 1);  // an unset curve leaves sizes alone
  ps->Emit(1);
  Frames(15);
  // 15 frames are 0.25 s of a 1 s lifetime.
  EXPECT_NEAR(ps->Particles()[0].Age01(), 0.25f, 0.01f);
}

TEST_F(ParticleTest, CollisionGoesThroughThePluggableQuery) {
  // A floor at y = 0 standing in for physics.
  int queries = 0;
  // The system asks this hook whether a particle's move from one point to the next hits something.
  // The mask must be the collidesWith value set below, passed through unchanged.
  ParticleSystem::collisionQuery = [&](Vector2 from, Vector2 to, float, int mask, ParticleHit& hit) {
    ++queries;
    EXPECT_EQ(mask, 1 << 3);
    // Only a downward crossing counts. Once past this line from.y >= 0 > to.y, so the division
    // below never has a zero divisor.
    if (to.y >= 0 || from.y < 0) return false;
    // The fraction of the move at which y reaches 0: from 0.1 to -0.1 gives t = 0.5.
    float t = from.y / (from.y - to.y);
    hit.point = from + (to - from) * t;
    hit.normal = {0, 1};
    return true;
  };
  auto* ps = MakeSystem(0, 5);
  ps->transform()->SetPosition({0, 1, 0});
  ps->shape.enabled = false;
  ps->main.startSpeed = 0;
  ps->main.gravityModifier = 1;
  ps->collision.enabled = true;
  ps->collision.bounce = 0.5f;
  ps->collision.collidesWith = 1 << 3;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  std::vector<ParticleCollisionEvent> hits;
  ps->OnParticleCollision.AddListener([&](const ParticleCollisionEvent& e) { hits.push_back(e); });
  ps->Emit(1);
  Frames(40);  // falls 1 unit in about 0.45 s
  ASSERT_GE(hits.size(), 1u);
  EXPECT_NEAR(hits[0].intersection.y, 0, 1e-4f);
  // Falling 1 unit gives about -4.4, so the event carries the speed before the bounce; afterwards
  // it would be upward and half as large.
  EXPECT_LT(hits[0].velocity.y, -3);
  EXPECT_EQ(hits[0].system, ps);
  EXPECT_GE(ps->Particles()[0].position.y, 0);
  EXPECT_GT(queries, 0);
  // The hook is static and captures a local by reference, so it must be gone before that local is.
  ParticleSystem::collisionQuery = nullptr;
}

using TrailTest = RenderTest;

TEST_F(TrailTest, PointsFollowTheObjectAndExpire) {
  auto* trail = GameObject::Create("trail")->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  // Each step of 0.2 exceeds minVertexDistance and so adds one point a frame. The 20 frames take
  // 0.33 s, less than the 0.5 s a point lasts, so all 20 are kept.
  for (int i = 0; i < 20; ++i) {
    trail->transform()->SetPosition({-4 + 0.2f * static_cast<float>(i), 0, 0});
    Frames(1);
  }
  EXPECT_EQ(trail->PositionCount(), 20);
  EXPECT_NEAR(trail->GetPosition(19).x, -0.2f, 1e-4f);
  // Small moves below minVertexDistance add nothing.
  trail->transform()->SetPosition({-0.15f, 0, 0});
  Frames(1);
  EXPECT_EQ(trail->PositionCount(), 20);
  // Standing still, the oldest points age out.
  Frames(20);
  EXPECT_LT(trail->PositionCount(), 20);
  // 41 frames, 0.68 s, have now passed since the last real move, so every point from it has
  // expired. At most one point at the object itself may remain.
  Frames(20);
  EXPECT_LE(trail->PositionCount(), 1);
  // Not emitting: what is left ages out and moving adds nothing.
  trail->emitting = false;
  // 0.52 s, long enough for any leftover point to expire.
  Frames(31);
  EXPECT_EQ(trail->PositionCount(), 0);
  for (int i = 0; i < 5; ++i) {
    trail->transform()->SetPosition({static_cast<float>(i), 1, 0});
    Frames(1);
  }
  EXPECT_EQ(trail->PositionCount(), 0);
  trail->emitting = true;
  for (int i = 0; i < 5; ++i) {
    trail->transform()->SetPosition({static_cast<float>(i), 1, 0});
    Frames(1);
  }
  // One point for each move since emitting resumed; the moves made while it was off left nothing
  // behind.
  EXPECT_EQ(trail->PositionCount(), 5);
  trail->Clear();
  EXPECT_EQ(trail->PositionCount(), 0);
}

TEST_F(TrailTest, TrailDrawsAStripBehindTheObject) {
  auto* trail = GameObject::Create("trail")->AddComponent<TrailRenderer>();
  // Long enough that none of the 31 points expires during the run.
  trail->time = 10;
  trail->startWidth = trail->endWidth = 0.5f;
  trail->startColor = trail->endColor = Color::green();
  for (int i = 0; i <= 30; ++i) {
    trail->transform()->SetPosition({-3 + 0.2f * static_cast<float>(i), 1, 0});
    Frames(1);
  }
  // The path runs from x = -3 to 3 at y = 1, and width 0.5 covers y = 0.75 to 1.25. So y = 1.1 is
  // still inside the strip, y = 1.5 is above it, and x = -4 lies before its start.
  EXPECT_TRUE(Near(PixelAt({0, 1}), Color::green()));
  EXPECT_TRUE(Near(PixelAt({-2, 1.1f}), Color::green()));
  EXPECT_TRUE(Near(PixelAt({0, 1.5f}), Color::black()));
  EXPECT_TRUE(Near(PixelAt({-4, 1}), Color::black()));
}

using LineTest = RenderTest;

TEST_F(LineTest, LinesDrawBetweenPointsInWorldOrLocalSpace) {
  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  // An L of length 4 + 3 = 7. Colour runs by distance along it, so the corner is 4/7 of the way
  // from red to blue.
  line->SetPositions({{-4, 0, 0}, {0, 0, 0}, {0, 3, 0}});
  line->startWidth = line->endWidth = 0.4f;
  line->startColor = Color::red();
  line->endColor = Color::blue();
  Frames(1);
  Color start = PixelAt({-3.9f, 0}), corner = PixelAt({0, 0}), end = PixelAt({0, 2.9f});
  EXPECT_GT(start.r, 0.9f);
  EXPECT_GT(end.b, 0.9f);
  EXPECT_GT(corner.r, 0.2f);  // halfway along: a blend
  EXPECT_GT(corner.b, 0.2f);
  EXPECT_TRUE(Near(PixelAt({-2, 0.4f}), Color::black()));
  // 2 units along of 7, and inside the half width of 0.2.
  EXPECT_TRUE(Near(PixelAt({-2, 0.15f}), Color::Lerp(Color::red(), Color::blue(), 2.0f / 7.0f), 0.08f));

  // Local space: the points move with the transform.
  line->useWorldSpace = false;
  // The first point (-4, 0) now appears at (-2, -2), so the red end is sampled there, and the old
  // place at (-2, 0) is empty.
  line->transform()->SetPosition({2, -2, 0});
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-2, 0}), Color::black()));
  EXPECT_GT(PixelAt({-1.9f, -2}).r, 0.9f);
  EXPECT_EQ(line->PositionCount(), 3);
  line->SetPositionCount(1);
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-1.9f, -2}), Color::black()));  // one point draws nothing
}

TEST_F(LineTest, MaterialTextureRunsAlongTheLineAndScrolls) {
  auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
  line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
  line->startWidth = line->endWidth = 0.5f;
  auto mat = Material::Create("stripes");
  mat->mainTexture = "engine/test/left-red-right-blue.svg";
  // The line keeps using this same material, so the later changes to mat show in the next frame
  // without assigning it again.
  line->sharedMaterial = mat;
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-1, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({1, 0}), Color::blue()));
  // The texture coordinate becomes 2 * s + 0.5, with s from 0 to 1 along the line. At x = -1.5, s
  // = 0.125 gives 0.75, the blue half; at x = -0.5, s = 0.375 gives 1.25, which wraps to 0.25, the
  // red half.
  mat->SetTextureScale("_MainTex", {2, 1});
  mat->SetTextureOffset("_MainTex", {0.5f, 0});  // blue, red, blue, red along the line
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({-1.5f, 0}), Color::blue()));
  EXPECT_TRUE(Near(PixelAt({-0.5f, 0}), Color::red()));
  EXPECT_TRUE(Near(PixelAt({0.5f, 0}), Color::blue()));
  EXPECT_TRUE(Near(PixelAt({1.5f, 0}), Color::red()));
}

using LightTest = RenderTest;

TEST_F(LightTest, GlobalLightScalesTheWorldButNotTheUi) {
  MakeSprite("engine/test/white.svg", {0, 0});
  auto* light = GameObject::Create("light")->AddComponent<Light2D>();
  light->intensity = 0.5f;
  UiDrawCommand ui;
  ui.rect = Rect(0, 0, 40, 40);  // top-left corner of the screen
  ui.color = Color::white();
  UiDrawList::Frame().commands.push_back(ui);
  Frames(1);
  // White times intensity 0.5 is mid grey, while the UI box drawn in the same frame stays pure
  // white.
  EXPECT_TRUE(Near(PixelAt({0, 0}), Color(0.5f, 0.5f, 0.5f), 0.03f));
  EXPECT_TRUE(Near(Graphics::ReadPixels().At(10, 10), Color::white()));
  light->color = Color(1, 0, 0, 1);
  light->intensity = 1;
  Frames(1);
  EXPECT_TRUE(Near(PixelAt({0, 0}), Color::red()));
  light->SetEnabled(false);
  Frames(1);
  // With its only light disabled the world is drawn at full brightness, not in darkness.
  EXPECT_TRUE(Near(PixelAt({0, 0}), Color::white()));
}

using TextTest = RenderTest;

TEST_F(TextTest, WorldTextDrawsAroundItsAnchor) {
  // Text needs installed fonts; without them the test is skipped instead of failing.
  if (!TextCache::FontsAvailable()) GTEST_SKIP() << "DejaVu fonts not installed";
  auto* text = GameObject::Create("text")->AddComponent<TextMesh>();
  text->text = "HHHH";
  text->characterSize = 1;
  text->color = Color::green();
  Frames(1);
  // Counts bright green samples in a square around a world point, one every 0.05 units. It takes a
  // fresh picture on each call, so it sees the last frame drawn.
  auto litNear = [&](Vector2 centre, float half) {
    PixelImage img = Graphics::ReadPixels();
    int lit = 0;
    for (float y = centre.y - half; y <= centre.y + half; y += 0.05f)
      for (float x = centre.x - half; x <= centre.x + half; x += 0.05f) {
        Vector3 s = camera->WorldToScreenPoint({x, y, 0});
        // Screen y counts up from the bottom but image rows count down from the top, so the row is
        // flipped: y = 0 is row kHeight - 1.
        if (img.At(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y)).g > 0.5f) ++lit;
      }
    return lit;
  };
  EXPECT_GT(litNear({0, 0}, 0.5f), 10);
  EXPECT_EQ(litNear({0, 2}, 0.5f), 0);
  text->anchor = TextAnchor::LowerLeft;  // now the text starts at the origin and goes up-right
  Frames(1);
  EXPECT_EQ(litNear({-1.5f, -0.5f}, 0.4f), 0);
  EXPECT_GT(litNear({1, 0.4f}, 0.4f), 10);
  Vector2 size = TextCache::Measure("HHHH", 20);
  EXPECT_GT(size.x, size.y);
  // A second line must add real height; 1.5 times leaves room for line spacing to differ from the
  // glyph height.
  EXPECT_GT(TextCache::Measure("HHHH\nHHHH", 20).y, size.y * 1.5f);
}
