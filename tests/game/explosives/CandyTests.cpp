// Sweets and the character's eating in the real game scene: a sweet over the head opens
// the mouth and drops into it, each one grows the belly until one bursts it, the full
// pool takes its oldest sweet back in a puff, wall hits and throws sound as hard as they
// are, and revival gives the belly back.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/character/CharacterTest.h"
#include "game/items/explosives/Candy.h"
#include "game/items/explosives/CandyTemplates.h"
#include "game/items/framework/Stuff.h"

using namespace Engine;
using namespace Thumperoo;

namespace {
// Far from the room, so nothing of the scene is in reach.
constexpr Vector3 kAway{60, 60, 0};
}  // namespace

class CandyTest : public CharacterTest {
 protected:
  static Candy* SpawnCandy(Vector3 at) {
    GameObject* g = Stuff::Spawn(CandyTemplates::Candy(), at);
    return g ? g->GetComponent<Candy>() : nullptr;
  }
  Vector3 AboveHead(float height = 1.4f) const { return Head()->transform()->Position() + Vector3{0, height, 0}; }
  static int LiveCandies() { return Pool::CountLive(CandyTemplates::Candy()); }
  // Drops a sweet over the head and waits until it is gone (eaten) or `seconds` pass.
  bool DropOnHead(float seconds = 2) {
    Candy* c = SpawnCandy(AboveHead());
    if (!c) return false;
    // Its life ends when it is swallowed (the pool may hand it out again at once).
    const uint32_t life = c->ActivationEpoch();
    auto gone = [&] { return c->ActivationEpoch() != life || !Pool::IsSpawned(c->gameObject()); };
    for (int i = 0; i < static_cast<int>(seconds * 60) && !gone(); ++i) Frames(1);
    bool eaten = gone();
    Seconds(0.3f);  // the belly's growth
    return eaten;
  }
  float Belly() const { return Torso()->transform()->LocalScale().x; }
  static float VolumeOf(const std::string& part) {
    float v = -1;
    for (auto& r : Audio::Recorded())
      if (r.clip.find(part) != std::string::npos) v = r.volume;
    return v;
  }
};

TEST_F(CandyTest, ASweetOverALinkedHeadOpensTheMouthAndDropsIntoItOneOverATornOffHeadLandsOnIt) {
  struct Case {
    const char* name;
    bool tearOffHead;
    bool eaten;
  } cases[] = {{"linked head", false, true}, {"torn-off head", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    plonko->Reincarnate();
    Frames(2);
    if (k.tearOffHead) Head()->Separate();
    Audio::ClearRecorded();
    const Vector3 dropAt = AboveHead();
    Candy* c = SpawnCandy(dropAt);
    ASSERT_NE(c, nullptr);
    Frames(3);
    EXPECT_EQ(!c->_circleCollider->IsEnabled(), k.eaten) << "only a head that can eat lets the sweet through";
    Animator* mouth = plonko->Emotion()->animator.Get();
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->IsInState("Eating"), k.eaten);
    Seconds(1.5f);
    EXPECT_EQ(!Pool::IsSpawned(c->gameObject()), k.eaten);
    EXPECT_EQ(Played("eat_"), k.eaten ? 1 : 0) << "eaten once, though its contacts restart as it stops";
    EXPECT_NEAR(Belly(), k.eaten ? 1.1f : 1.0f, 1e-3f);
    if (!k.eaten) {
      EXPECT_TRUE(c->_circleCollider->IsEnabled());
      EXPECT_LT(c->transform()->Position().y, dropAt.y - 0.5f) << "it fell";
    }
    for (auto& s : Stuff::ActiveStuffs()) Stuff::Despawn(s->gameObject());
  }
}

TEST_F(CandyTest, EachSweetGrowsTheBellyByATenthUntilTheOneThatWouldReachTheThresholdBurstsIt) {
  // Five grow the belly (1.1 to 1.5, under the threshold of 1.55); the sixth would
  // reach 1.6 and bursts it.
  ASSERT_FLOAT_EQ(plonko->bellyThreshold, 1.55f);
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(DropOnHead());
    EXPECT_NEAR(Belly(), 1 + 0.1f * n, 1e-3f);
    EXPECT_NEAR(Torso()->transform()->LocalScale().y, 1 + 0.1f * n, 1e-3f) << "the whole torso swells";
    EXPECT_EQ(Played("belly_grow_"), n);
    EXPECT_FALSE(plonko->IsDead());
  }
  Vector3 torsoAt = Torso()->transform()->Position();
  ASSERT_TRUE(DropOnHead(2));
  EXPECT_EQ(Played("belly_grow_"), 5) << "the last one does not grow it";
  EXPECT_EQ(Played("belly_burst_"), 1);
  EXPECT_TRUE(plonko->IsDead());
  EXPECT_TRUE(plonko->InstantDie());
  EXPECT_TRUE(plonko->IsInState<DieState>());
  EXPECT_EQ(Head()->CurHP(), 0);
  for (auto& part : plonko->Parts()) EXPECT_FALSE(part->Linked()) << "every piece flies apart";
  EXPECT_FALSE(Shown(Torso()->CurrentSkin()->gameObject())) << "the torn belly's skin is hidden";
  EXPECT_FALSE(Shown(Torso()->dieSkeleton));
  EXPECT_EQ(LiveCandies(), 10) << "ten sweets come out";
  float highest = -1e9f;
  for (auto& s : Stuff::ActiveStuffs())
    if (auto* c = dynamic_cast<Candy*>(s.Get())) highest = std::max(highest, c->transform()->Position().y);
  EXPECT_GT(highest, torsoAt.y + 1) << "they are thrown up";
  Seconds(3);
  EXPECT_EQ(LiveCandies(), 10) << "a torn-off head eats none of them";
  EXPECT_EQ(Played("belly_burst_"), 1);
}

TEST_F(CandyTest, SweetsSwallowedTogetherEachAddTheirShareAndOneTakenAwayOnTheWayFeedsNothing) {
  Vector3 mouth = plonko->rig._mouth->Position();
  Candy* a = SpawnCandy(mouth);
  Candy* b = SpawnCandy(mouth + Vector3{0.1f, 0, 0});
  plonko->EatCandy(a);
  Frames(12);  // the first is swallowed and the belly is still growing
  plonko->EatCandy(b);
  Candy* c = SpawnCandy(mouth);
  plonko->EatCandy(c);
  Stuff::Despawn(c->gameObject());  // cleared before it reached the mouth
  Seconds(1);
  EXPECT_NEAR(Belly(), 1.2f, 1e-3f) << "two sweets, two tenths";
  EXPECT_EQ(Played("belly_grow_"), 2);
  EXPECT_EQ(LiveCandies(), 0);
}

TEST_F(CandyTest, RevivalGivesTheBurstBellyBack) {
  Vector3 mouth = plonko->rig._mouth->Position();
  for (int i = 0; i < 6; ++i) {
    plonko->EatCandy(SpawnCandy(mouth));
    Seconds(0.6f);
  }
  ASSERT_TRUE(plonko->IsDead());
  ASSERT_GT(Belly(), 1.4f);
  plonko->Reincarnate();
  Frames(2);
  EXPECT_FLOAT_EQ(Belly(), 1.0f);
  EXPECT_TRUE(Torso()->Linked());
  EXPECT_TRUE(Shown(Torso()->CurrentSkin()->gameObject()));
  EXPECT_FALSE(plonko->IsDead());
  // And it eats again from a normal belly.
  ASSERT_TRUE(DropOnHead());
  EXPECT_NEAR(Belly(), 1.1f, 1e-3f);
}

TEST_F(CandyTest, AFullPoolTakesBackItsOldestSweetInAPuffButAnEatenOneGoesQuietly) {
  std::vector<Candy*> sweets;
  for (int i = 0; i < CandyTemplates::HardLimit(); ++i)
    sweets.push_back(SpawnCandy(kAway + Vector3{static_cast<float>(i), 0, 0}));
  Frames(1);
  EXPECT_EQ(Pool::CountLive(CandyTemplates::Smoke()), 0);
  Vector3 oldest = sweets.front()->transform()->Position();
  SpawnCandy(kAway + Vector3{0, 5, 0});
  EXPECT_EQ(LiveCandies(), CandyTemplates::HardLimit());
  ASSERT_EQ(Pool::CountLive(CandyTemplates::Smoke()), 1) << "the oldest went up in smoke";
  // The puff is where the oldest sweet lay.
  bool atOldest = false;
  for (auto* ps : FindObjectsOfType<ParticleSystem>())
    if (ps->gameObject()->name == "CandySmoke")
      atOldest = atOldest || Vector3::Distance(ps->transform()->Position(), oldest) < 0.01f;
  EXPECT_TRUE(atOldest);
  Seconds(1);
  ASSERT_EQ(Pool::CountLive(CandyTemplates::Smoke()), 0) << "the puff is over";
  // A sweet swallowed while the pool is full leaves no puff.
  Candy* last = SpawnCandy(kAway + Vector3{0, 10, 0});
  Seconds(1);
  ASSERT_EQ(LiveCandies(), CandyTemplates::HardLimit());
  ASSERT_EQ(Pool::CountLive(CandyTemplates::Smoke()), 0);
  plonko->EatCandy(last);
  Seconds(0.5f);
  EXPECT_EQ(Pool::CountLive(CandyTemplates::Smoke()), 0);
}

TEST_F(CandyTest, WallHitsAndThrowsSoundAsHardAsTheyAre) {
  Vector3 right = Camera::Main()->ViewportToWorldPoint({1, 0.6f, 0});
  struct Case {
    const char* name;
    float speed;
    bool heard;
  } hits[] = {{"fast", 12, true}, {"gentle", 1.5f, false}};
  for (const Case& k : hits) {
    SCOPED_TRACE(k.name);
    Audio::ClearRecorded();
    Candy* c = SpawnCandy({right.x - 1, right.y, 0});
    c->rgbody->SetGravityScale(0);
    c->rgbody->SetVelocity({k.speed, 0});
    Seconds(0.6f);
    EXPECT_EQ(Played("candy_bounce"), k.heard ? 1 : 0);
    if (k.heard) {
      EXPECT_NEAR(VolumeOf("candy_bounce"), 12.0f / 15, 0.15f) << "louder the faster";
    }
    c->rgbody->SetGravityScale(1);
    Stuff::Despawn(c->gameObject());
  }
  struct Throw {
    const char* name;
    Vector2 drag;
    float volume;
  } throws[] = {{"tiny drag", {0.05f, 0}, 0.2f}, {"long drag", {3, 1}, 1.0f}, {"middling", {0.15f, 0}, 0.5f}};
  for (const Throw& t : throws) {
    SCOPED_TRACE(t.name);
    Audio::ClearRecorded();
    Candy* c = SpawnCandy(kAway);
    c->Throw({0, 0}, t.drag, nullptr);
    EXPECT_NEAR(VolumeOf("candy_throw"), t.volume, 1e-3f);
    Frames(2);
    Vector2 v = c->rgbody->Velocity();
    if (t.volume > 0.9f) {
      EXPECT_GT(Vector2::Dot(v.normalized(), t.drag.normalized()), 0.9f) << "flies along the drag";
    }
    Stuff::Despawn(c->gameObject());
  }
}
