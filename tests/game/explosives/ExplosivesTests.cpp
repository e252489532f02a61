// The explosives in the real game scene, picked on the real bar: each goes off as it
// should (the dynamite's count, the grenade's timer, a touch, a burnt-down fuse), what
// an explosive meets decides whether it does, one blast sets its spreading neighbours
// off in turn, and the nuclear bomb clears the room.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "game/explosives/ExplosivesFixture.h"
#include "game/items/explosives/Bomb.h"
#include "game/items/explosives/Dynamite.h"
#include "game/items/explosives/ExplosivesTemplates.h"
#include "game/items/explosives/F1Grenade.h"
#include "game/items/explosives/Landmine.h"
#include "game/items/explosives/NuclearBomb.h"
#include "game/items/explosives/StickyMine.h"
#include "game/items/explosives/WiredBomb.h"
#include "game/items/framework/ExplodableBehavior.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

// A saw as the saw items show themselves to explosives.
class TestSaw : public MonoBehaviour, public IBuzzsaw {
 public:
  // Either flag alone makes a sticky mine go off in the table below. With both false the saw is
  // harmless until running is switched on.
  bool running = false;
  bool hand = false;
  bool HasActivate() const override { return running; }
  bool ActivateOnSpawn() const override { return hand; }
};

// Another item of the room, which an explosive may bump into.
class Crate : public Stuff {};

// A fixed block of the room: what an explosive falls onto.
GameObject* Block(const char* name, Vector3 at, Vector2 size = {1.6f, 0.4f}, const char* tag = nullptr) {
  // Gets a collider but no rigidbody, so it stays where it is put. It comes from no pool, so the
  // test that makes it also destroys it.
  auto* g = GameObject::Create(name);
  g->transform()->SetPosition(at);
  g->AddComponent<BoxCollider2D>()->SetSize(size);
  if (tag) g->tag = tag;
  return g;
}

GameObject* Spawn(const Template& t, Vector3 at) { return Stuff::Spawn(t, at); }

float Shown(const Dynamite* d) {
  // Turns the display back into seconds, the second number being hundredths: "02:50" gives 2 + 50
  // / 100 = 2.5. Text that doesn't hold two numbers gives -1, which is no valid reading and fails
  // the comparison.
  int s = -1, f = -1;
  if (std::sscanf(d->txtCountdown->text.c_str(), "%d:%d", &s, &f) != 2) return -1;
  return static_cast<float>(s) + static_cast<float>(f) / 100.0f;
}

}  // namespace

class ExplosiveItemsTest : public ExplosivesTest {
 protected:
  // Steps frames until `done` or `seconds` pass; the game time it came, or -1.
  static float Until(const std::function<bool()>& done, float seconds) {
    // Measured in game time. The condition is tested before each step, so one that already holds
    // returns at once without a frame passing, and it is tested once more when time runs out.
    // Callers check for a result above 0 to tell success from the -1 of a timeout. A condition
    // that returns false throughout turns this into a plain wait that runs its body each frame.
    const float end = Time::time + seconds;
    while (Time::time < end) {
      if (done()) return Time::time;
      Frames(1);
    }
    return done() ? Time::time : -1;
  }
  // Taps free space with the current item and returns the first of its objects to appear.
  template <class T>
  T* PlaceAt(Vector2 vp, float* when = nullptr) {
    // The count before the tap tells a new object from those already in the room. Null comes back
    // if none appears within a second, and `when` then holds the end of that wait, so the pointer
    // must be checked before the time is used.
    const size_t before = Active<T>().size();
    const float t = Now();
    Start(Line(t, "down", vp) + Up(t + 0.05f));
    T* found = nullptr;
    Until([&] {
      auto now = Active<T>();
      if (now.size() > before) found = now.back();
      return found != nullptr;
    }, 1);
    if (when) *when = Time::time;
    return found;
  }
  // Restores the health of parts that a blast hurt without killing the character, a case in which
  // Reincarnate isn't called.
  void Refill() {
    for (auto& p : plonko()->Parts())
      if (BodyPart* b = p.Get()) b->SetCurHP(b->MaxHP());
  }
};

TEST_F(ExplosiveItemsTest, DynamiteCountsDownOnItsDisplayTicksEverySecondAndGoesOffAtZero) {
  BootAndPick("dynamite");
  float placed = 0;
  // Right of the character, well out of its reach: only the count sets it off.
  Dynamite* d = PlaceAt<Dynamite>({0.82f, 0.55f}, &placed);
  ASSERT_NE(d, nullptr) << "a tap on free space places a stick";
  EXPECT_EQ(d->txtCountdown->text, "05:00");
  // Half a second from the nearest whole second, so a frame more or less can't change the number
  // of ticks heard.
  Until([&] { return Time::time - placed >= 2.5f; }, 3);
  EXPECT_NEAR(Shown(d), 2.5f, 0.1f) << "the display counts the seconds left";
  EXPECT_EQ(Played("dynamite_tick"), 2) << "one tick a second";
  const int before = Blasts();
  const float blast = Until([&] { return Blasts() > before; }, 4);
  ASSERT_GT(blast, 0) << "it goes off";
  EXPECT_NEAR(blast - placed, 5.0f, 0.12f) << "when the count reaches zero";
  // A lower bound, because the test leaves open whether a tick also sounds as the count reaches
  // zero.
  EXPECT_GE(Played("dynamite_tick"), 4);
  EXPECT_TRUE(Active<Dynamite>().empty()) << "the blast takes the stick";
  EXPECT_GE(Played("boom/explosion_"), 1);
}

TEST_F(ExplosiveItemsTest, ADynamiteTakenBackBeforeZeroNeverGoesOffAndAReusedOneStartsFromFive) {
  BootAndPick("dynamite");
  Dynamite* d = PlaceAt<Dynamite>({0.82f, 0.55f});
  ASSERT_NE(d, nullptr);
  Seconds(2);
  RecycleAll();
  EXPECT_EQ(Until([] { return Active<Dynamite>().empty(); }, 2) > 0, true) << "the bin takes it";
  // With the two seconds before recycling this makes at least six, past the five at which the old
  // count would have run out.
  Seconds(4);
  EXPECT_EQ(Blasts(), 0) << "a stick taken back never goes off";

  // Back on the bar's item (the bin left it current); the pool hands out the same stick.
  Seconds(2);
  float placed = 0;
  Dynamite* again = PlaceAt<Dynamite>({0.82f, 0.55f}, &placed);
  // The checks that follow prove a reset only if this is the very stick whose count was cut short.
  ASSERT_EQ(again, d);
  EXPECT_EQ(again->txtCountdown->text, "05:00") << "it starts from five again";
  EXPECT_NEAR(again->remainTime, 5.0f, 0.01f);
  const float blast = Until([] { return Blasts() > 0; }, 6);
  EXPECT_NEAR(blast - placed, 5.0f, 0.12f);
}

TEST_F(ExplosiveItemsTest, AGrenadeGoesOffThreeSecondsAfterItLeavesTheHandAndItsTimerEndsWithIt) {
  BootAndPick("f1_grenade");
  // A swipe away from the character: the grenade lands far from it.
  auto Throw = [this]() -> std::pair<F1Grenade*, float> {
    const float t = Now();
    const size_t before = Active<F1Grenade>().size();
    // The whole swipe lasts 0.1 s. The time handed back is that of the frame in which the grenade
    // is first seen among the active items, and the three seconds are measured from it.
    Start(Line(t, "down", {0.3f, 0.6f}) + Line(t + 0.05f, "move", {0.2f, 0.66f}) + Up(t + 0.1f));
    F1Grenade* g = nullptr;
    Until([&] {
      if (Active<F1Grenade>().size() > before) g = Active<F1Grenade>().back();
      return g != nullptr;
    }, 1);
    return {g, Time::time};
  };
  auto [g, thrown] = Throw();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->Armed());
  const float blast = Until([] { return Blasts() > 0; }, 4);
  EXPECT_NEAR(blast - thrown, 3.0f, 0.05f);

  // Taken out of the room before its time (as any clearing does), then thrown again: the
  // old timer is gone and the reused grenade keeps its own three seconds.
  auto [first, at1] = Throw();
  ASSERT_NE(first, nullptr);
  Seconds(1);
  // Removed a second into its timer and thrown again about half a second later, the grenade has
  // two possible ends: the old one 3 s after at1, and the new one roughly 4.5 s after it.
  registry()->RemoveAllStuffs();
  EXPECT_FALSE(first->Armed());
  Seconds(0.5f);
  auto [second, at2] = Throw();
  ASSERT_EQ(second, first) << "the pool hands the same grenade out again";
  // Stops just after the old timer would have ended but well before the new one does. The single
  // blast counted here is that of the first grenade in this test.
  Until([&] { return Time::time - at1 >= 3.2f; }, 4);
  EXPECT_EQ(Blasts(), 1) << "nothing goes off on the old timer";
  const float again = Until([] { return Blasts() > 1; }, 3);
  EXPECT_NEAR(again - at2, 3.0f, 0.05f);
}

TEST_F(ExplosiveItemsTest, AGrenadeClanksOnAWallOnlyWhenItHitsItHardEnough) {
  BootAndPick("f1_grenade");
  struct Case {
    float speed;
    bool heard;
  } cases[] = {{2.4f, false}, {9, true}};
  const float wallX = World({0, 0.5f}).x;
  for (const Case& k : cases) {
    Audio::ClearRecorded();
    // Starts 1.2 units inside the left edge. At speed 2.4 that distance takes about half a second
    // and at 9 about 0.13 s, so both grenades reach the wall within the second that follows.
    GameObject* g = Spawn(ExplosivesTemplates::F1Grenade(), {wallX + 1.2f, 1.5f, 0});
    auto* body = g->GetComponent<Rigidbody2D>();
    // Level flight keeps the floor out of it, so any clank comes from the wall. Gravity is put
    // back before the despawn because the pool may hand the same grenade out again.
    body->SetGravityScale(0);
    body->SetVelocity({-k.speed, 0});
    Seconds(1);
    EXPECT_EQ(Played("grenade_bounce") > 0, k.heard) << "at " << k.speed;
    body->SetGravityScale(1);
    Stuff::Despawn(g);
  }
  EXPECT_EQ(Blasts(), 0) << "a grenade that was never thrown does not go off";
}

TEST_F(ExplosiveItemsTest, WhatAnExplosiveMeetsDecidesWhetherItGoesOff) {
  Boot(StuffCatalog::Items());
  // What lies under the explosive. The three saw targets differ only in the flags set on TestSaw.
  enum class Target { Floor, Jelly, Crate, Head, OtherSticky, SawOff, SawOn, HandSaw };
  struct Case {
    const char* name;
    // Held by reference, so the template functions must return objects that outlive the table and
    // not temporaries.
    const Template& explosive;
    Target target;
    bool goesOff;
  } cases[] = {
      {"landmine on the floor", ExplosivesTemplates::Landmine(), Target::Floor, false},
      {"landmine on a jelly", ExplosivesTemplates::Landmine(), Target::Jelly, false},
      {"landmine on an item", ExplosivesTemplates::Landmine(), Target::Crate, true},
      {"landmine on the character", ExplosivesTemplates::Landmine(), Target::Head, true},
      {"bomb on the floor", ExplosivesTemplates::Bomb(), Target::Floor, true},
      {"bomb on a jelly", ExplosivesTemplates::Bomb(), Target::Jelly, false},
      {"sticky mine on the floor", ExplosivesTemplates::StickyMine(), Target::Floor, false},
      {"sticky mine on another", ExplosivesTemplates::StickyMine(), Target::OtherSticky, false},
      {"sticky mine on a saw switched off", ExplosivesTemplates::StickyMine(), Target::SawOff, false},
      {"sticky mine on a running saw", ExplosivesTemplates::StickyMine(), Target::SawOn, true},
      {"sticky mine on a hand saw", ExplosivesTemplates::StickyMine(), Target::HandSaw, true},
      {"sticky mine on an item", ExplosivesTemplates::StickyMine(), Target::Crate, true},
      {"sticky mine on the character", ExplosivesTemplates::StickyMine(), Target::Head, true},
      {"wired bomb on an item", ExplosivesTemplates::WiredBomb(), Target::Crate, false},
      {"dynamite on an item", ExplosivesTemplates::Dynamite(), Target::Crate, false},
      {"grenade on the character", ExplosivesTemplates::F1Grenade(), Target::Head, false},
  };
  // A plain item with a collider and no explosive behaviour. Being spawned through Stuff, it
  // leaves with RemoveAllStuffs, unlike the blocks.
  const Template crate{"TestCrate", [] {
                         auto* g = GameObject::Create("Crate");
                         g->AddComponent<BoxCollider2D>()->SetSize({1.6f, 0.4f});
                         g->AddComponent<Crate>();
                         return g;
                       }};
  // Far left, clear of the character and its reach.
  const Vector3 spot{World({0.2f, 0.5f}).x, 0.5f, 0};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<GameObject*> blocks;
    // One unit above the target's centre. Blocks and crates are 0.4 high, so their tops are 0.8
    // below this point. The floor, head and second sticky mine cases replace it with their own
    // height.
    Vector3 drop = spot + Vector3{0, 1.0f, 0};
    TestSaw* saw = nullptr;
    switch (k.target) {
      case Target::Floor:
        drop = {spot.x, FloorTop() + 1.0f, 0};
        break;
      case Target::Jelly:
        blocks.push_back(Block("Jelly", spot, {1.6f, 0.4f}, "Jelly"));
        break;
      case Target::Crate:
        blocks.push_back(Spawn(crate, spot));
        break;
      case Target::Head:
        drop = plonko()->Head()->transform()->Position() + Vector3{0, 1.2f, 0};
        break;
      case Target::OtherSticky: {
        GameObject* first = Spawn(ExplosivesTemplates::StickyMine(), {spot.x, FloorTop() + 0.5f, 0});
        // The lower mine must already be stuck, or the second would meet one that is still
        // falling.
        ASSERT_GT(Until([&] { return first->GetComponent<StickyMine>()->Stuck(); }, 2), 0);
        drop = {spot.x, FloorTop() + 1.6f, 0};
        break;
      }
      case Target::SawOff:
      case Target::SawOn:
      case Target::HandSaw: {
        GameObject* b = Block("Buzzsaw", spot);
        saw = b->AddComponent<TestSaw>();
        // SawOn runs without being a hand saw, and HandSaw is one without running, so each
        // condition is tried by itself. SawOff has neither.
        saw->running = k.target == Target::SawOn;
        saw->hand = k.target == Target::HandSaw;
        blocks.push_back(b);
        break;
      }
    }
    Frames(2);
    // Taken anew in each case, since blasts from earlier cases are still in the count.
    const int before = Blasts();
    GameObject* e = Spawn(k.explosive, drop);
    ASSERT_NE(e, nullptr);
    // Shorter than the wired bomb's fuse of 2 s, the grenade's 3 s and the dynamite's 5 s, so a
    // blast within this time comes from the contact and not from a timer.
    Seconds(1.2f);
    EXPECT_EQ(Blasts() > before, k.goesOff);
    EXPECT_EQ(Pool::IsSpawned(e), !k.goesOff) << "a blast takes its explosive";
    if (k.target == Target::Floor && k.explosive.Name() == "StickyMine") {
      auto* mine = e->GetComponent<StickyMine>();
      EXPECT_TRUE(mine->Stuck()) << "it holds on to the floor";
      EXPECT_EQ(mine->rgbody->BodyType(), RigidbodyType2D::Kinematic);
    }
    // Only the SawOff case gets here. The mine is already touching the saw, so it has to notice
    // the blade starting without a fresh contact.
    if (saw && !k.goesOff) {
      // Resting on the saw, it goes off as soon as the blade starts.
      saw->running = true;
      Seconds(0.1f);
      EXPECT_GT(Blasts(), before) << "the saw switched on sets it off";
    }
    // Clears the explosive and the crate through the pool. The loop after it destroys only objects
    // that aren't pooled, because a pooled crate still belongs to its pool and may be handed out
    // again.
    registry()->RemoveAllStuffs();
    for (GameObject* b : blocks)
      if (!Pool::IsPooled(b)) Object::Destroy(b);
    // Revival comes before the refill, so the next case starts with a living character at full
    // health whichever way this one ended.
    if (plonko()->IsDead()) plonko()->Reincarnate();
    Refill();
    Seconds(0.5f);
  }
}

TEST_F(ExplosiveItemsTest, OneBlastSetsOffItsSpreadingNeighboursInTurn) {
  Boot(StuffCatalog::Items());
  // A row on the floor, each one within reach of the next; one more far from the row.
  const Template* row[] = {&ExplosivesTemplates::Dynamite(), &ExplosivesTemplates::F1Grenade(),
                           &ExplosivesTemplates::Landmine(), &ExplosivesTemplates::StickyMine(),
                           &ExplosivesTemplates::Dynamite()};
  const float left = World({0.06f, 0.5f}).x;
  std::vector<GameObject*> placed;
  // Neighbours stand 2 units apart, and each must be in reach of the one before it for the chain
  // to pass along.
  for (size_t i = 0; i < std::size(row); ++i)
    placed.push_back(Spawn(*row[i], {left + 2.0f * static_cast<float>(i), FloorTop() + 0.7f, 0}));
  GameObject* far = Spawn(ExplosivesTemplates::StickyMine(), {World({0.9f, 0.5f}).x, FloorTop() + 0.5f, 0});
  Seconds(1);
  // Nothing may go off by itself while settling, the landmine on the floor included. The chain
  // starts after about a second and lasts one more, so it is over before a dynamite's own five
  // seconds.
  for (GameObject* g : placed) ASSERT_TRUE(Pool::IsSpawned(g)) << g->name << " rests where it was put";

  // -1 marks an explosive that is still in the room. One that never leaves keeps it and fails the
  // timing check below.
  std::vector<float> gone(placed.size(), -1);
  placed.front()->GetComponent<ExplodableBehavior>()->Explode();
  const float start = Time::time;
  // Notes the first frame in which each one is gone. The times are written before the blast count
  // is tested, so an explosive that leaves in the frame of the fifth blast is still logged.
  Until([&] {
    for (size_t i = 0; i < placed.size(); ++i)
      if (gone[i] < 0 && !Pool::IsSpawned(placed[i])) gone[i] = Time::time - start;
    return Blasts() >= 5;
  }, 3);
  // The delay adds up along the row at 0.25 s a step: 0, 0.25, 0.5, 0.75 and 1.0 s. If the first
  // blast set them all off directly, the later ones would come too early.
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_NEAR(gone[i], 0.25f * static_cast<float>(i), 0.04f) << placed[i]->name << ", number " << i << " in the row";
  EXPECT_EQ(Blasts(), 5);
  EXPECT_TRUE(Pool::IsSpawned(far)) << "an explosive out of reach stays";
}

TEST_F(ExplosiveItemsTest, TheNuclearBombFallsThroughAPortalGoesOffOnItsFirstOtherContactAndClearsTheRoom) {
  BootAndPick("nuclear_bomb");
  class Fixture : public Stuff {};
  // The stationary flag is what sets this item apart from the dynamite when the room is cleared.
  // It has no collider or rigidbody, so it hangs where it is spawned.
  const Template kept{"TestFixture", [] {
                        auto* g = GameObject::Create("Fixture");
                        g->AddComponent<Fixture>()->stationary = true;
                        return g;
                      }};
  GameObject* stays = Spawn(kept, {World({0.9f, 0.8f}).x, 2, 0});
  GameObject* dynamite = Spawn(ExplosivesTemplates::Dynamite(), {World({0.85f, 0.5f}).x, FloorTop() + 0.7f, 0});
  const Vector2 over{0.15f, 0.85f};
  // Lies straight below the drop point and is 2 units wide, so the falling bomb can't miss it.
  GameObject* portal = Block("Portal", {World(over).x, 0, 0}, {2.0f, 0.3f}, "Portal");
  Frames(2);
  NuclearBomb* bomb = PlaceAt<NuclearBomb>(over);
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->gameObject()->name, "NuclearBomb");
  EXPECT_EQ(Played("nuke_fall"), 1) << "it whistles as it falls";
  Seconds(1.5f);
  EXPECT_EQ(Blasts(), 0) << "a portal lets it through";

  Object::Destroy(portal);
  const float blast = Until([] { return Blasts() > 0; }, 3);
  ASSERT_GT(blast, 0) << "the floor sets it off";
  EXPECT_GE(Played("explosion_big"), 1);
  // Twice the 0.25 s that a neighbour takes to follow in a chain, so a dynamite set off by this
  // blast would have raised the count by now.
  Seconds(0.5f);
  EXPECT_TRUE(plonko()->IsDead());
  for (auto& p : plonko()->Parts()) EXPECT_FALSE(p->Linked()) << "the blast tears the character apart";
  EXPECT_FALSE(Pool::IsSpawned(dynamite)) << "every other item leaves the room";
  EXPECT_TRUE(stays->ActiveInHierarchy()) << "stationary ones stay";
  EXPECT_EQ(Blasts(), 1) << "the dynamite it reached left the room without going off";
}

TEST_F(ExplosiveItemsTest, AHeldFingerDropsAWiredBombAtOnceAndOneEveryIntervalUntilItLifts) {
  BootAndPick("wired_bomb");
  Lives<WiredBomb> bombs;
  const float t = Now();
  Start(Line(t, "down", {0.15f, 0.75f}) + Up(t + 1.0f));
  const float start = Time::time;
  // Watches for half a second after the finger lifts at 1.0 s. A drop at 1.2 s, the next one due
  // if the lift were ignored, would be caught as a fifth bomb.
  Until([&] {
    bombs.Watch();
    return Time::time - start > 1.5f;
  }, 2);
  // Stops the test on a wrong count, since the lines below index into the list.
  ASSERT_EQ(bombs.Count(), 4u) << "at 0, 0.3, 0.6 and 0.9 s";
  for (size_t i = 1; i < bombs.Count(); ++i)
    EXPECT_NEAR(bombs.lives[i].time - bombs.lives[0].time, 0.3f * static_cast<float>(i), 0.02f);
  EXPECT_EQ(Played("wired_drop"), 4);
  EXPECT_GE(Played("wired_fuse"), 4) << "each lights its fuse";

  // The fuse burns down through the countdown's frames; the bomb goes off as they end.
  WiredBomb* first = bombs.lives[0].object;
  auto* look = first->transform()->Find("Look")->gameObject()->GetComponent<SpriteRenderer>();
  // Late enough for the last frame of the fuse and still 0.3 s before the blast, so the picture is
  // read while the bomb exists.
  Until([&] { return Time::time - bombs.lives[0].time >= 1.7f; }, 1);
  ASSERT_NE(look->sprite, nullptr);
  EXPECT_NE(look->sprite->Path().find("wired_bomb_4"), std::string::npos) << "the last frame glows";
  EXPECT_EQ(Blasts(), 0);
  const float blast = Until([] { return Blasts() > 0; }, 1);
  EXPECT_NEAR(blast - bombs.lives[0].time, 2.0f, 0.05f);
  Seconds(1);
  EXPECT_EQ(Blasts(), 4) << "the first sets off the rest";
  EXPECT_TRUE(Active<WiredBomb>().empty());
}

TEST_F(ExplosiveItemsTest, WiredBombsComeNoFasterThanTheIntervalAndStopWithTheirItem) {
  BootAndPick("wired_bomb");
  Lives<WiredBomb> bombs;
  // Quick taps, faster than the interval.
  float t = Now();
  std::string taps;
  // Presses come every 0.1 s and last 0.05 s each, three to an interval. A handler that dropped a
  // bomb on each press would leave gaps of 0.1 s.
  for (int i = 0; i < 6; ++i) taps += Line(t + 0.1f * i, "down", {0.15f, 0.75f}) + Up(t + 0.1f * i + 0.05f);
  Start(taps);
  const float start = Time::time;
  Until([&] {
    bombs.Watch();
    return Time::time - start > 0.8f;
  }, 1);
  // At least two bombs are needed, or the loop below would compare nothing and pass.
  ASSERT_GE(bombs.Count(), 2u);
  for (size_t i = 1; i < bombs.Count(); ++i)
    EXPECT_GE(bombs.lives[i].time - bombs.lives[i - 1].time, 0.3f - 0.02f) << "drop " << i;

  // Another item taken while the finger holds: the drops stop, and coming back to the
  // wired bomb drops nothing until the next press.
  Seconds(3);
  t = Now();
  // The finger stays down for 2 s, so the change of item at about 0.4 s happens in the middle of
  // the press.
  Start(Line(t, "down", {0.15f, 0.75f}) + Up(t + 2.0f));
  Seconds(0.4f);
  // One look is enough to log the bombs dropped so far, because their fuses are still burning at
  // 0.4 s.
  bombs.Watch();
  const size_t held = bombs.Count();
  registry()->ChangeStuff("dynamite");
  // The condition is never true, so this watches for the full 0.7 s, more than two intervals, with
  // the finger still down.
  Until([&] {
    bombs.Watch();
    return false;
  }, 0.7f);
  EXPECT_EQ(bombs.Count(), held);
  // Carries the time past the lift, to about 2.3 s after the press. The wired bomb is therefore
  // current again with no finger down, and a drop in the following second could only be left over
  // from the old press.
  Seconds(1.2f);
  registry()->ChangeStuff("wired_bomb");
  Until([&] {
    bombs.Watch();
    return false;
  }, 1);
  EXPECT_EQ(bombs.Count(), held) << "no drops without a press";
}
