// The physics layer's cost over raw Box2D: the same scene (200 dynamic boxes in a
// walled room, joined in pairs by 100 hinges, resting on each other) built once
// through the engine's components and once straight on Box2D, stepped in lock step.
// "ratio" is engine time over Box2D time per step. Also the cost of 1,000 point or
// circle queries, as a frame of the game might ask.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

using namespace Engine;

namespace {

constexpr int kBodies = 200;
constexpr float kStep = 0.02f;
// Half the side of a body's box, so each box is 0.4 wide and high. Both scenes build their
// outlines from it.
constexpr float kHalf = 0.2f;

// Lays the bodies out in ten rows of twenty. Columns are 0.42 apart, leaving a gap of 0.02 between
// boxes, and odd rows shift right by 0.1 so that boxes land staggered. Body 21 is column 1 of row
// 1, at (-3.48, 0.75).
Vector2 BodyPosition(int i) {
  const int col = i % 20, row = i / 20;
  return {-4.0f + col * 0.42f + (row % 2) * 0.1f, 0.3f + row * 0.45f};
}

struct Wall {
  Vector2 center, size;
};
// A floor whose top is at y = 0 and two side walls whose inner faces are at x = -5 and x = 5. The
// top is open, as the highest row starts at y = 4.35.
const Wall kWalls[] = {{{0, -0.5f}, {12, 1}}, {{-5.5f, 5}, {1, 12}}, {{5.5f, 5}, {1, 12}}};

void BuildEngineScene() {
  Application::ResetForTests();
  for (const Wall& w : kWalls) {
    GameObject* g = GameObject::Create("wall");
    g->transform()->SetPosition(w.center);
    g->AddComponent<BoxCollider2D>()->SetSize(w.size);
  }
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < kBodies; ++i) {
    GameObject* g = GameObject::Create("body");
    g->transform()->SetPosition(BodyPosition(i));
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->SetUseAutoMass(true);
    rb->SetAngularDrag(0);
    // A sleeping body drops out of the solver, which would make later steps cheaper; the raw scene
    // turns sleeping off too.
    rb->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    g->AddComponent<BoxCollider2D>()->SetSize({2 * kHalf, 2 * kHalf});
    bodies.push_back(rb);
    // Each odd body is hinged to the one before it: 1 to 0, 3 to 2. The anchor, 0.21 left of the
    // body's centre, is half the column spacing, so it lies midway between the two.
    if (i % 2 == 1) {
      auto* hinge = g->AddComponent<HingeJoint2D>();
      hinge->SetConnectedBody(bodies[static_cast<size_t>(i) - 1]);
      hinge->SetAnchor({-0.21f, 0});
    }
  }
}

// A hand-written twin of BuildEngineScene. A change to shapes, friction, damping or joints in one
// has to be made in the other, or the ratio compares different work.
struct RawScene {
  b2World world{b2Vec2(0, -9.81f)};
  RawScene() {
    b2BodyDef ground;
    world.CreateBody(&ground);  // the engine keeps one for world-anchored joints
    for (const Wall& w : kWalls) {
      b2BodyDef bd;
      bd.position.Set(w.center.x, w.center.y);
      const float hx = w.size.x / 2, hy = w.size.y / 2;
      const b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
      b2PolygonShape box;
      box.Set(corners, 4);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.friction = 0.4f;
      // CreateFixture clones the shape, so the local polygon may go out of scope afterwards.
      world.CreateBody(&bd)->CreateFixture(&fd);
    }
    std::vector<b2Body*> bodies;
    for (int i = 0; i < kBodies; ++i) {
      b2BodyDef bd;
      bd.type = b2_dynamicBody;
      const Vector2 p = BodyPosition(i);
      bd.position.Set(p.x, p.y);
      bd.allowSleep = false;
      bd.angularDamping = 0;
      b2Body* b = world.CreateBody(&bd);
      // The same outline, in the same order, as the engine's box collider hands over.
      const b2Vec2 corners[4] = {{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}};
      b2PolygonShape box;
      box.Set(corners, 4);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      fd.friction = 0.4f;
      b->CreateFixture(&fd);
      bodies.push_back(b);
    }
    // The engine makes its joints at the first step, after every body.
    for (int i = 1; i < kBodies; i += 2) {
      b2Body* b = bodies[static_cast<size_t>(i)];
      b2RevoluteJointDef jd;
      // Initialize wants the anchor in world coordinates. For body 1, centred at x = -3.58, the
      // point comes out at x = -3.79.
      jd.Initialize(bodies[static_cast<size_t>(i) - 1], b, b->GetWorldPoint(b2Vec2(-0.21f, 0)));
      world.CreateJoint(&jd);
    }
  }
  void Step() { world.Step(kStep, 8, 3); }
};

void BM_StepEngineVersusBox2D(benchmark::State& state) {
  BuildEngineScene();
  RawScene raw;
  // 150 steps of 0.02 s are three seconds of simulated time, run before timing starts.
  for (int i = 0; i < 150; ++i) {  // settle into a resting pile
    raw.Step();
    Physics2D::Simulate(kStep);
  }
  using Clock = std::chrono::steady_clock;
  double rawSeconds = 0, engineSeconds = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    // Alternate which goes first so that neither always finds the cache warm.
    const bool rawFirst = (steps & 1) == 0;
    auto t0 = Clock::now();
    if (rawFirst) raw.Step(); else Physics2D::Simulate(kStep);
    auto t1 = Clock::now();
    if (rawFirst) Physics2D::Simulate(kStep); else raw.Step();
    auto t2 = Clock::now();
    const double first = std::chrono::duration<double>(t1 - t0).count();
    const double second = std::chrono::duration<double>(t2 - t1).count();
    // The first interval belongs to whichever side went first, so it is credited by rawFirst.
    rawSeconds += rawFirst ? first : second;
    engineSeconds += rawFirst ? second : first;
    ++steps;
  }
  // The benchmark's own time covers both simulations together; these counters hold each side's
  // mean, converted from seconds to microseconds.
  state.counters["box2d_us"] = rawSeconds / static_cast<double>(steps) * 1e6;
  state.counters["engine_us"] = engineSeconds / static_cast<double>(steps) * 1e6;
  state.counters["ratio"] = engineSeconds / rawSeconds;
  state.counters["contacts"] = Physics2D::ContactCount();
  int rawContacts = 0;
  // Box2D's list also holds pairs whose bounding boxes merely overlap, so only touching ones are
  // counted.
  for (b2Contact* c = raw.world.GetContactList(); c; c = c->GetNext()) rawContacts += c->IsTouching();
  state.counters["box2d_contacts"] = rawContacts;
  state.counters["joints"] = Physics2D::JointCount();
}
BENCHMARK(BM_StepEngineVersusBox2D)->Unit(benchmark::kMicrosecond);

// The fixed seed gives the same points on each call, so both query benchmarks ask at the same
// places, spread over the room between the walls.
std::vector<Vector2> QueryPoints() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-5, 5), y(0, 4.5f);
  std::vector<Vector2> pts(1000);
  for (Vector2& p : pts) p = {x(rng), y(rng)};
  return pts;
}

void BM_PointQueries1000(benchmark::State& state) {
  BuildEngineScene();
  for (int i = 0; i < 150; ++i) Physics2D::Simulate(kStep);
  const std::vector<Vector2> pts = QueryPoints();
  int found = 0;
  for (auto _ : state) {
    // The world is not stepped inside the timed loop, so each pass meets the same pile. With 400
    // hits a pass, ten passes give 4000 / 10000, a hit_share of 0.4.
    for (Vector2 p : pts) found += Physics2D::OverlapPoint(p) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.counters["hit_share"] = static_cast<double>(found) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PointQueries1000)->Unit(benchmark::kMicrosecond);

void BM_CircleQueries1000(benchmark::State& state) {
  BuildEngineScene();
  for (int i = 0; i < 150; ++i) Physics2D::Simulate(kStep);
  const std::vector<Vector2> pts = QueryPoints();
  Collider2D* buffer[16];
  int found = 0;
  for (auto _ : state) {
    // The buffer is reused by each query and its contents are ignored; only the returned counts
    // are summed.
    for (Vector2 p : pts) found += Physics2D::OverlapCircleNonAlloc(p, 0.5f, buffer);
    benchmark::DoNotOptimize(found);
  }
  state.counters["colliders_per_query"] = static_cast<double>(found) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CircleQueries1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Runs no benchmark: steps both scenes together and prints, every tenth step, the largest
  // distance between a body and its twin. Step 0 is printed before any stepping, so it checks the
  // starting layout.
  if (argc > 1 && std::string(argv[1]) == "--compare") {
    BuildEngineScene();
    RawScene raw;
    std::vector<Rigidbody2D*> rbs = FindObjectsOfType<Rigidbody2D>();
    for (int s = 0; s <= 150; ++s) {
      if (s % 10 == 0) {
        float worst = 0; int i = 0;
        b2Body* b = raw.world.GetBodyList();
        std::vector<b2Body*> rawDyn;
        for (; b; b = b->GetNext()) if (b->GetType() == b2_dynamicBody) rawDyn.push_back(b);
        // Box2D puts new bodies at the head of its list, so reversing restores creation order. The
        // pairing by index below also relies on FindObjectsOfType returning the bodies in that
        // order.
        std::reverse(rawDyn.begin(), rawDyn.end());
        for (Rigidbody2D* rb : rbs) { worst = std::max(worst, (rb->Position() - Vector2(rawDyn[i]->GetPosition().x, rawDyn[i]->GetPosition().y)).magnitude()); ++i; }
        printf("step %d worst %g\n", s, worst);
      }
      raw.Step();
      Physics2D::Simulate(kStep);
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
}
