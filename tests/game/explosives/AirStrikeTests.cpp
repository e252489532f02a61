// The air strike in the real game scene, picked on the real bar: the bomber comes in from
// beyond the top-left corner to a held finger, drops its bombs on station and flies off
// when the finger lifts; taking another item takes the plane away at once, mid-flight
// too; the fighter fires from every gun twice a second while it is in the room.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "game/explosives/ExplosivesFixture.h"
#include "game/items/explosives/AirStrike.h"
#include "game/items/explosives/Bomb.h"
#include "game/items/firearms/Guns.h"

using namespace Engine;
using namespace Thumperoo;

class AirStrikeTest : public ExplosivesTest {
 protected:
  BomberHandler* Handler() const { return dynamic_cast<BomberHandler*>(registry()->CurrentStuff()); }
  // The plane of the press now under way, once the handler has called it in.
  Aircraft* CalledPlane() {
    for (int i = 0; i < 30; ++i) {
      if (BomberHandler* h = Handler(); h && h->curAircraft) return h->curAircraft.Get();
      Frames(1);
    }
    return nullptr;
  }
  // Steps frames (logging bombs) until `done`, at most `seconds`; the game time it came.
  float Until(Lives<Bomb>& bombs, const std::function<bool()>& done, float seconds) {
    const float end = Time::time + seconds;
    while (Time::time < end) {
      bombs.Watch();
      if (done()) return Time::time;
      Frames(1);
    }
    bombs.Watch();
    return done() ? Time::time : -1;
  }
  float Until(const std::function<bool()>& done, float seconds) {
    Lives<Bomb> none;
    return Until(none, done, seconds);
  }
  static bool Gone(const Aircraft* a) { return !a->gameObject()->ActiveInHierarchy(); }
  // The view's top corners, where planes come in and leave.
  static Vector3 TopLeft() { return World({0, 1}); }
  static Vector3 TopRight() { return World({1, 1}); }
};

TEST_F(AirStrikeTest, ABomberCalledToAHeldFingerDropsABombAtOnceAndEveryIntervalAndLeavesWhenItLifts) {
  BootAndPick("bomber");
  Lives<Bomb> bombs;
  const Vector2 finger{0.42f, 0.82f};
  const float t = Now();
  Start(Line(t, "down", finger) + Up(t + 2.3f));
  Aircraft* plane = CalledPlane();
  ASSERT_NE(plane, nullptr) << "a press on free space calls a plane";
  const float pressed = Time::time;
  EXPECT_LT(plane->transform()->Position().x, TopLeft().x - 1.5f) << "it comes from beyond the top-left corner";
  EXPECT_NEAR(plane->transform()->Position().y, TopLeft().y, 0.5f);
  EXPECT_TRUE(bombs.lives.empty());

  const float arrived = Until(bombs, [&] { return plane->DropBomb(); }, 2);
  ASSERT_GT(arrived, 0);
  EXPECT_NEAR(arrived - pressed, 1.0f, 0.05f) << "in one second";
  EXPECT_LT(Vector3::Distance(plane->transform()->Position(), World(finger)), 0.05f) << "to the finger";
  Until(bombs, [&] { return Time::time - arrived >= 1.0f; }, 1.5f);
  ASSERT_EQ(bombs.Count(), 4u) << "at 0, 0.3, 0.6 and 0.9 s on station";
  const float bay = plane->dropPosition->Position().x;
  for (size_t i = 0; i < bombs.Count(); ++i) {
    EXPECT_NEAR(bombs.lives[i].time - arrived, 0.3f * static_cast<float>(i), 0.02f) << "bomb " << i;
    EXPECT_LE(std::abs(bombs.lives[i].at.x - bay), Aircraft::kDropScatter + 1e-3f) << "bomb " << i;
  }
  EXPECT_GT(Blasts(), 0) << "the bombs go off on what they meet";

  const float lifted = Until(bombs, [&] { return !plane->DropBomb(); }, 1);
  ASSERT_GT(lifted, 0) << "the lifted finger sends it away";
  const size_t dropped = bombs.Count();
  float lastX = 0;
  const float left = Until(bombs, [&] {
    if (!Gone(plane)) lastX = plane->transform()->Position().x;
    return Gone(plane);
  }, 2);
  ASSERT_GT(left, 0);
  EXPECT_NEAR(left - lifted, 1.0f, 0.05f) << "it flies off in one second";
  EXPECT_GT(lastX, TopRight().x + 1.5f) << "beyond the top-right corner";
  EXPECT_EQ(bombs.Count(), dropped) << "no bombs on the way out";
  EXPECT_FALSE(Handler()->flying);
}

TEST_F(AirStrikeTest, APlaneOnStationLagsBehindAFastFingerAndAQuickTapDropsOneBomb) {
  BootAndPick("bomber");
  Lives<Bomb> bombs;
  // A quick tap: the plane comes, drops one bomb on arrival and leaves at once.
  float t = Now();
  Start(Line(t, "down", {0.3f, 0.8f}) + Up(t + 0.05f));
  Aircraft* plane = CalledPlane();
  ASSERT_NE(plane, nullptr);
  Until(bombs, [&] { return Gone(plane); }, 3);
  EXPECT_TRUE(Gone(plane));
  EXPECT_EQ(bombs.Count(), 1u);

  // A finger that jumps away: the plane follows at one unit a second.
  Seconds(1);
  t = Now();
  Start(Line(t, "down", {0.3f, 0.8f}) + Line(t + 1.2f, "move", {0.7f, 0.8f}) + Up(t + 2.5f));
  plane = CalledPlane();
  ASSERT_NE(plane, nullptr);
  Until(bombs, [&] { return Now() - t >= 1.25f; }, 2);
  const Vector3 from = plane->transform()->Position();
  const float since = Time::time;
  Until(bombs, [&] { return Time::time - since >= 1.0f; }, 1.5f);
  const Vector3 to = plane->transform()->Position();
  EXPECT_NEAR(to.x - from.x, 1.0f, 0.05f) << "one unit in a second, toward the finger";
  EXPECT_LT(to.x, World({0.7f, 0.8f}).x - 2) << "still far behind it";
}

TEST_F(AirStrikeTest, TakingAnotherItemTakesThePlaneAwayAtOnceMidFlightOrOnStation) {
  struct Case {
    const char* when;
    float after;  // seconds after the press
  } cases[] = {{"flying in", 0.5f}, {"on station", 1.6f}};
  BootAndPick("bomber");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.when);
    registry()->ChangeStuff("bomber");
    Lives<Bomb> bombs;
    const float t = Now();
    Start(Line(t, "down", {0.3f, 0.8f}) + Up(t + 3.0f));
    Aircraft* plane = CalledPlane();
    ASSERT_NE(plane, nullptr);
    BomberHandler* bomber = Handler();
    Until(bombs, [&] { return Now() - t >= k.after; }, 2);
    const size_t before = bombs.Count();
    registry()->ChangeStuff("dynamite");
    EXPECT_TRUE(Gone(plane)) << "despawned at once";
    EXPECT_FALSE(bomber->Flight().IsActive()) << "with its flight";
    EXPECT_FALSE(bomber->flying);
    EXPECT_FALSE(bomber->curAircraft);
    const Vector3 at = plane->transform()->Position();
    Until(bombs, [] { return false; }, 1.5f);
    EXPECT_EQ(bombs.Count(), before) << "nothing drops from a plane taken away";
    EXPECT_EQ(plane->transform()->Position(), at) << "nothing moves it";
    EXPECT_FALSE(plane->DropBomb());
    Seconds(2);
  }

  // Back on the bomber, a new press brings a plane that bombs as before.
  registry()->ChangeStuff("bomber");
  Lives<Bomb> bombs;
  const float t = Now();
  Start(Line(t, "down", {0.3f, 0.8f}) + Up(t + 1.5f));
  Aircraft* plane = CalledPlane();
  ASSERT_NE(plane, nullptr);
  const float arrived = Until(bombs, [&] { return plane->DropBomb(); }, 2);
  EXPECT_NEAR(arrived - t, 1.0f, 0.1f);
  Until(bombs, [] { return false; }, 0.2f);
  EXPECT_GE(bombs.Count(), 1u);
}

TEST_F(AirStrikeTest, TheFighterFiresFromEveryGunAtOnceTwiceASecondAndTheBinTakesIt) {
  BootAndPick("air_fighter");
  // Left of the character, level with its torso: the guns point right, at it.
  const float torsoY = plonko()->Torso()->transform()->Position().y;
  const Vector2 finger{0.2f, ViewportOfWorld({0, torsoY + 0.35f, 0}).y};
  const float t = Now();
  Start(Line(t, "down", finger) + Up(t + 5.0f));
  Aircraft* plane = CalledPlane();
  ASSERT_NE(plane, nullptr);
  auto* fighter = plane->GetComponent<AirFighter>();
  ASSERT_NE(fighter, nullptr);
  ASSERT_EQ(fighter->firePos.size(), 2u) << "the art's two gun points";
  Seconds(1.2f);
  Audio::ClearRecorded();

  // Each volley: one new shot at every gun point in the same frame.
  std::set<std::pair<uint32_t, uint32_t>> seen;
  for (Projectile* p : FindObjectsOfType<Projectile>()) seen.emplace(p->GetInstanceId().index, p->GetInstanceId().generation);
  std::vector<std::pair<float, int>> volleys;
  const float from = Time::time;
  while (Time::time - from < 1.99f) {
    int fresh = 0;
    for (Projectile* p : FindObjectsOfType<Projectile>()) {
      ObjectId id = p->GetInstanceId();
      if (seen.emplace(id.index, id.generation).second) ++fresh;
    }
    if (fresh > 0) volleys.emplace_back(Time::time, fresh);
    Frames(1);
  }
  ASSERT_EQ(volleys.size(), 4u) << "twice a second";
  for (size_t i = 0; i < volleys.size(); ++i) {
    EXPECT_EQ(volleys[i].second, 2) << "every gun at once";
    if (i > 0) {
      EXPECT_NEAR(volleys[i].first - volleys[i - 1].first, 0.5f, 0.02f);
    }
  }
  EXPECT_EQ(Played("fighter_fire"), 4);
  int hurt = 0;
  for (auto& p : plonko()->Parts()) hurt += p->CurHP() < p->MaxHP();
  EXPECT_GT(hurt, 0) << "its shots hit the character";

  // The bin takes the fighter like any item, here while the finger still holds it on
  // station; the air strike lets it go at once (no flight pulls it away from the bin), and
  // a new press calls another.
  Bin()->OnTap();
  Seconds(0.6f);
  Bin()->OnTap();
  Frames(2);
  EXPECT_FALSE(Handler()->curAircraft);
  EXPECT_FALSE(Handler()->flying);
  EXPECT_FALSE(plane->DropBomb());
  const Vector3 binAt = Bin()->transform()->Position();
  float nearest = 1e9f;
  for (int i = 0; i < 60 && !Gone(plane); ++i) {
    nearest = std::min(nearest, Vector3::Distance(plane->transform()->Position(), binAt));
    Frames(1);
  }
  EXPECT_TRUE(Gone(plane));
  EXPECT_LT(nearest, 0.3f) << "it flies into the bin";
  Until([&] { return Now() - t > 5.1f; }, 2);
  Seconds(2.5f);
  const float again = Now();
  Start(Line(again, "down", finger) + Up(again + 1.5f));
  Aircraft* next = CalledPlane();
  ASSERT_NE(next, nullptr);
  Seconds(1.1f);
  EXPECT_TRUE(next->DropBomb()) << "on station again";
}
