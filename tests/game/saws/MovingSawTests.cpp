// The bouncing saw in the real game scene with the build's bar: it keeps its launch speed
// through any number of bounces, each bounce turns at most 15 degrees off the mirror, it
// cuts on every impact while its hit sound keeps a cooldown, a sixth saw leaves the
// oldest flying unlisted, the vise's two jaws destroy it, the flying sound ends with the
// bin, the character's death and the last listed saw, and the bin takes it once.
#include <cmath>
#include <functional>

#include "game/saws/SawFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace SawTesting;

namespace {
const Vector2 kWindow{0.2f, 0.62f};  // free space: the room's window

float AngleBetween(Vector2 a, Vector2 b) {
  const float c = Vector2::Dot(a.normalized(), b.normalized());
  return std::acos(std::clamp(c, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}
}  // namespace

class MovingSawTest : public SawTest {
 protected:
  void SetUp() override {
    SawTest::SetUp();
    BootSaws();
    Select("moving_saw");
    h = Handler<MovingSawHandler>("moving_saw");
    ASSERT_NE(h, nullptr);
  }
  // A saw launched by a tap, then sent from `from` along `velocity` (its launch speed).
  MovingSaw* Launch(Vector2 at = kWindow) {
    Tap(at, 0.02f);
    return h->SawSpawnedList.empty() ? nullptr : h->SawSpawnedList.back().Get();
  }
  static void Send(MovingSaw* s, Vector3 from, Vector2 direction) {
    const Vector2 v = direction.normalized() * s->_movingSpeed;
    s->transform()->SetPosition(from);
    s->_rigidBody->SetVelocity(v);
    s->_lastVelocity = v;
  }
  MovingSawHandler* h = nullptr;
};

TEST_F(MovingSawTest, KeepsItsLaunchSpeedThroughManyBounces) {
  MovingSaw* s = Launch();
  ASSERT_NE(s, nullptr);
  const float launch = s->_movingSpeed;
  EXPECT_NEAR(s->Speed(), launch, 1e-3f);
  float slowest = launch;
  int bounces = 0;
  Vector2 was = s->_rigidBody->Velocity();
  for (int i = 0; i < 60 * 10; ++i) {
    Run(1.0f / 60.0f);
    const Vector2 v = s->_rigidBody->Velocity();
    slowest = std::min(slowest, v.magnitude());
    if (AngleBetween(v, was) > 20) ++bounces;
    was = v;
  }
  EXPECT_GE(bounces, 6) << "walls and the character send it back";
  EXPECT_GE(slowest, launch * 0.999f) << "it never slows down";
  EXPECT_TRUE(s->gameObject()->ActiveInHierarchy());
}

TEST_F(MovingSawTest, EachBounceTurnsAtMostFifteenDegreesOffTheMirrorDirection) {
  // Onto the floor from above, steep to shallow, away from the character; then the same onto
  // a second surface lying on the floor, as a shelf does: met in the same step as the floor,
  // it must not send the saw back down.
  const float incoming[] = {-90, -60, -35, -120};
  const RaycastHit2D ground = Physics2D::Raycast({4.0f, 0}, {0, -1});
  ASSERT_TRUE(ground.collider);
  const float floorTop = ground.point.y;
  for (bool doubled : {false, true}) {
    GameObject* shelf = nullptr;
    if (doubled) {
      shelf = GameObject::Create("Shelf");
      shelf->tag = "Cube";
      shelf->transform()->SetPosition({4.0f, floorTop - 0.25f, 0});
      shelf->AddComponent<BoxCollider2D>()->SetSize({6.0f, 0.5f});
    }
    for (float deg : incoming) {
      for (int take = 0; take < 3; ++take) {
        SCOPED_TRACE(::testing::Message() << deg << " degrees, take " << take << (doubled ? ", doubled" : ""));
        MovingSaw* s = Launch({0.75f + 0.03f * static_cast<float>(take), 0.62f});
        ASSERT_NE(s, nullptr);
        const float r = deg * Mathf::Deg2Rad;
        const Vector2 in{std::cos(r), std::sin(r)};
        Send(s, {4.0f, floorTop + 1.0f, 0}, in);
        Vector2 out{};
        for (int i = 0; i < 120 && out.y <= 0; ++i) {
          Frames(1);
          out = s->_rigidBody->Velocity();
        }
        ASSERT_GT(out.y, 0) << "it came back off the floor";
        const Vector2 mirror{in.x, -in.y};
        EXPECT_LE(AngleBetween(out, mirror), MovingSaw::kMaxDeviation + 0.5f);
        EXPECT_NEAR(out.magnitude(), s->_movingSpeed, 1e-2f);
        Frames(20);
        EXPECT_GT(s->transform()->Position().y, floorTop + 0.6f) << "and flew on up";
        StuffManager::Instance->RemoveAllStuffs();
        Frames(1);
      }
    }
    if (shelf) Object::Destroy(shelf);
    Frames(1);
  }
}

TEST_F(MovingSawTest, CutsOnEveryImpactWhileItsHitSoundPlaysAtMostOnceAFifthOfASecond) {
  MovingSaw* s = Launch();
  ASSERT_NE(s, nullptr);
  int impacts = 0;
  Ref<GameObject> saw = s->gameObject();
  std::vector<int> listeners;
  for (auto& p : plonko()->Parts())
    listeners.push_back(p->OnBodyPartCollide.AddListener([&impacts, saw](const Collision2D& c) {
      if (saw && c.gameObject() == saw.Get()) ++impacts;
    }));
  Audio::ClearRecorded();
  // Straight at the torso, then left to bounce about the character and the room.
  Send(s, plonko()->Torso()->transform()->Position() + Vector3{-3, 0, 0}, {1, 0});
  const float from = Time::time;
  Run(8.0f);
  for (size_t i = 0; i < listeners.size(); ++i) plonko()->Parts()[i]->OnBodyPartCollide.RemoveListener(listeners[i]);
  ASSERT_GE(impacts, 1);
  EXPECT_EQ(CutsSince(from), impacts) << "every impact cuts";
  const std::vector<float> sounds = PlaysOf("saw_hit_flesh");
  EXPECT_GE(sounds.size(), 1u);
  EXPECT_LE(static_cast<int>(sounds.size()), impacts);
  for (size_t i = 1; i < sounds.size(); ++i) EXPECT_GE(sounds[i] - sounds[i - 1], MovingSaw::kSoundCooldown - 1e-3f);
}

TEST_F(MovingSawTest, ASixthSawLeavesTheOldestFlyingButNoLongerListed) {
  std::vector<Ref<MovingSaw>> launched;
  for (int i = 0; i < 6; ++i) {
    MovingSaw* s = Launch({0.12f + 0.05f * static_cast<float>(i), 0.64f});
    ASSERT_NE(s, nullptr) << "launch " << i;
    launched.push_back(s);
  }
  EXPECT_EQ(h->SawSpawnedList.size(), 5u);
  EXPECT_EQ(Pool::CountLive(h->autoMovingPrefab), 6);
  EXPECT_TRUE(launched[0]->gameObject()->ActiveInHierarchy()) << "the oldest flies on";
  EXPECT_EQ(std::find(h->SawSpawnedList.begin(), h->SawSpawnedList.end(), launched[0]), h->SawSpawnedList.end());
  EXPECT_EQ(h->SawSpawnedList.back(), launched[5]);
}

TEST_F(MovingSawTest, OneViseJawSendsItBackAndBothJawsAtOnceDestroyItWithASmallPuff) {
  // Two jaws, as the vise's are tagged, in the air to the right of the character.
  auto jaw = [](float x) {
    auto* g = GameObject::Create("Jaw");
    g->tag = "Vise";
    g->transform()->SetPosition({x, 1.5f, 0});
    g->AddComponent<BoxCollider2D>()->SetSize({0.4f, 2.0f});
    return g;
  };
  struct Case {
    float gap;  // between the jaws' inner faces
    bool survives;
  };
  for (Case c : {Case{2.5f, true}, Case{0.8f, false}}) {
    SCOPED_TRACE(::testing::Message() << "gap " << c.gap);
    GameObject* left = jaw(3.0f);
    GameObject* right = jaw(3.0f + 0.4f + c.gap);
    MovingSaw* s = Launch();
    ASSERT_NE(s, nullptr);
    Ref<MovingSaw> ref = s;
    // Between the jaws, toward the left one.
    Send(s, {3.2f + c.gap * 0.5f, 1.5f, 0}, {-1, 0});
    Frames(30);
    EXPECT_EQ(ref->gameObject()->ActiveInHierarchy(), c.survives);
    if (!c.survives) {
      ASSERT_EQ(Pool::CountLive(SawTemplates::Smoke()), 1) << "a puff where it was";
      EXPECT_TRUE(ref->viseSet.empty());
    }
    StuffManager::Instance->RemoveAllStuffs();
    Object::Destroy(left);
    Object::Destroy(right);
    Frames(80);
  }
}

TEST_F(MovingSawTest, TheFlyingSoundEndsWithTheBinTheLastListedSawAndTheDeathAndPlaysAgainAfterAnItemSwitch) {
  AudioSource* source = h->flyingSource.Get();
  ASSERT_NE(source, nullptr);
  auto flying = [] { return PlaysOf("saw_flying").size(); };
  struct Ending {
    const char* what;
    std::function<void()> end;
  };
  const Ending endings[] = {
      {"the bin", [this] { EmptyIntoBin(); }},
      {"the last saw gone", [] { StuffManager::Instance->RemoveAllStuffs(); }},
      {"the death", [] { ItemGameTest::plonko()->Head()->GetDamage(100000, DamageType::InstantDie); }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.what);
    Audio::ClearRecorded();
    ASSERT_NE(Launch(), nullptr);
    Frames(2);
    EXPECT_EQ(flying(), 1u) << "launching starts the flying sound";
    Run(1.2f);
    EXPECT_EQ(flying(), 2u) << "it plays back to back while saws fly";
    e.end();
    Frames(2);
    EXPECT_TRUE(h->SawSpawnedList.empty());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(h->_canPlaySound);
    Run(1.0f);
  }
  // Back from the dead through the death canvas, with the same item in hand.
  for (int i = 0; i < 240 && !ui()->DeathCanvasShown(); ++i) Frames(1);
  ASSERT_TRUE(ui()->DeathCanvasShown());
  TapControl(ui()->reviveButton.Get());
  ASSERT_FALSE(plonko()->IsDead());
  ASSERT_TRUE(h->IsEnabled());

  // Put away while its sound plays and picked again, the item sounds its saws again.
  ASSERT_NE(Launch(), nullptr);
  Frames(2);
  Audio::ClearRecorded();
  TapControl(button("buzzsaw"));
  Run(1.5f);
  EXPECT_EQ(flying(), 0u) << "silent while another item is in hand";
  TapControl(button("moving_saw"), 0);
  Frames(3);
  EXPECT_EQ(flying(), 1u);
}

TEST_F(MovingSawTest, TheBinTakesASawOnceAndTheSawComesBackWhole) {
  MovingSaw* s = Launch();
  ASSERT_NE(s, nullptr);
  Ref<MovingSaw> ref = s;
  Log::Clear();
  EmptyIntoBin();
  Seconds(1.0f);
  EXPECT_FALSE(ref->gameObject()->ActiveInHierarchy());
  for (const LogLine& l : Log::Lines()) EXPECT_EQ(l.text.find("despawned twice"), std::string::npos) << l.text;
  MovingSaw* again = Launch();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, ref.Get()) << "the pool hands the same saw out again";
  for (int i = 0; i < again->transform()->ChildCount(); ++i)
    EXPECT_LT(again->transform()->GetChild(i)->LocalPosition().magnitude(), 1e-5f);
  Run(0.2f);
  EXPECT_NEAR(again->Speed(), again->_movingSpeed, 1e-2f);
}
