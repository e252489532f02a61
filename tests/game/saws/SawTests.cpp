// The hand saw and the placed saw in the real game scene with the build's bar: each saw
// is on the cold tab; a hand saw follows its own finger, cuts while it is there and at
// most once per interval, sparks on a wall without hurting anyone and starts its
// grinding once; a placed saw cuts only while switched on; at most two stand at once;
// explosives go off on a running placed saw and on a bouncing saw.
#include <SDL2/SDL.h>

#include <cmath>

#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/saws/SawFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace SawTesting;

namespace {
// Free space on the room's right side: no control, no collider, away from the bin.
const Vector2 kRight{0.88f, 0.40f};
}  // namespace

// The three saws are checked in place order, 7, 8, 9, and each one's button must come later in the
// bar's button list than the one before.
TEST_F(SawTest, EachSawIsOnTheColdTabInItsPlaceAndIsPickedThroughTheBar) {
  BootSaws();
  struct Case {
    const char* id;
    int place;
    // A plain function pointer is enough because the lambdas capture nothing; each one asks by
    // dynamic_cast whether the current handler is of the saw's own class.
    bool (*isItsHandler)(StuffHandler*);
  };
  const Case cases[] = {
      {"buzzsaw", 7, [](StuffHandler* h) { return dynamic_cast<BuzzsawHandler*>(h) != nullptr; }},
      {"auto_buzzsaw", 8, [](StuffHandler* h) { return dynamic_cast<AutoBuzzsawHandler*>(h) != nullptr; }},
      {"moving_saw", 9, [](StuffHandler* h) { return dynamic_cast<MovingSawHandler*>(h) != nullptr; }},
  };
  // Both this and index start at -1, so a button missing from the bar's list fails too: -1 is not
  // greater than -1.
  int lastIndex = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ItemRow* row = ItemTable::Build().Find(c.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->tab, "cold");
    EXPECT_EQ(row->place, c.place);
    ButtonItem* b = button(c.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ui()->tabNames[static_cast<size_t>(ui()->TabIndexOf(b))], "cold");
    // In place order among the saws on their tab.
    int index = -1;
    for (size_t i = 0; i < ui()->btnStuff.size(); ++i)
      if (ui()->btnStuff[i].Get() == b) index = static_cast<int>(i);
    EXPECT_GT(index, lastIndex);
    lastIndex = index;
    // Select itself asserts that the item became current, so the handler examined next belongs to
    // this row.
    Select(c.id);
    EXPECT_TRUE(c.isItsHandler(registry()->CurrentStuff()));
  }
}

// ---- the hand saw

TEST_F(SawTest, AHandSawCutsWhileItsFingerIsDownAtMostOncePerIntervalAndNotAfterTheFingerLifts) {
  BootSaws();
  Select("buzzsaw");
  auto* h = Handler<BuzzsawHandler>("buzzsaw");
  ASSERT_NE(h, nullptr);
  // This pointer stays null if the character has no right hand, which the assertion below turns
  // into a clear failure.
  BodyPart* hand = nullptr;
  for (auto& p : plonko()->Parts())
    if (p && p->BodyPartType() == BodyPartType::RightHand) hand = p.Get();
  ASSERT_NE(hand, nullptr);
  // Two units to the right of the hand, so the finger goes down beside the character: a touch that
  // starts on the character makes no saw.
  const Vector2 start = ViewportOfWorld(hand->transform()->Position() + Vector3{2.0f, 0, 0});
  const float t = Now();
  // The script is loaded rather than played to its end, so the loop below can look at the saw
  // after every frame. Its times are absolute, hence the offsets from t: the finger reaches the
  // hand at 0.3 s and lifts at 2.3 s.
  ItemBarScript::LoadScript(Down(0, start, t) + Move(0, ViewportOfWorld(hand->transform()->Position()), t + 0.3f) +
                            Up(0, t + 2.3f));
  Buzzsaw* saw = nullptr;
  float first = -1, last = -1;
  // At 60 frames a second 600 frames are ten seconds, well past the script's 2.3 s; the limit only
  // keeps a script that does not finish from hanging the test.
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    // Taken from the map once, while the finger holds the saw, because the entry is expected to be
    // gone when the interval is read after the loop.
    if (!saw && !h->dicBuzzsaw.empty()) saw = h->dicBuzzsaw.begin()->second.Get();
    if (h->SawCount() > 0) {
      // first and last bracket the time in which a saw existed; -1 marks that none has been seen
      // yet.
      if (first < 0) first = Time::time;
      last = Time::time;
    }
  }
  ASSERT_NE(saw, nullptr);
  const float interval = saw->damageInterval;
  // With fewer than two cuts the spacing check below would compare nothing and pass.
  ASSERT_GE(cuts.size(), 3u) << "the saw pressed into the hand cuts";
  for (size_t i = 1; i < cuts.size(); ++i) EXPECT_GE(cuts[i] - cuts[i - 1], interval - 1e-4f) << "cut " << i;
  // Cuts at least one interval apart need (n - 1) intervals for n cuts, so the time span allows
  // span / interval + 1 of them. With a span of 2 s and an interval of 0.5 s that would be 5.
  EXPECT_LE(static_cast<float>(cuts.size()), (last - first) / interval + 1);
  // The script has ended here, so the finger is up; any cut added in the next half second came
  // from a saw that outlived it.
  const size_t whileDown = cuts.size();
  Seconds(0.5f);
  EXPECT_EQ(h->SawCount(), 0) << "the saw went with the finger";
  EXPECT_EQ(cuts.size(), whileDown) << "and cuts nothing after it";
}

TEST_F(SawTest, AHandSawOnAWallSparksAtMostOncePerIntervalHurtsNothingAndStartsItsGrindingOnce) {
  BootSaws();
  Select("buzzsaw");
  auto* h = Handler<BuzzsawHandler>("buzzsaw");
  ASSERT_NE(h, nullptr);
  const int hp = TotalHP(plonko());
  // Cleared before the finger comes down, so the loop counts at the end cover this one saw from
  // its first frame.
  Audio::ClearRecorded();
  const float t = Now();
  // Into the right wall, held there for a second and a half.
  ItemBarScript::LoadScript(Down(0, kRight, t) + Move(0, {0.985f, kRight.y}, t + 0.2f) + Up(0, t + 1.8f));
  std::vector<float> sparks;
  int mostContacts = 0;
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    // Looked up afresh each frame, since the map is empty before the finger lands and again once
    // it lifts.
    Buzzsaw* saw = h->dicBuzzsaw.empty() ? nullptr : h->dicBuzzsaw.begin()->second.Get();
    if (!saw) continue;
    // The highest count is kept because the contact is gone again by the end of the script.
    mostContacts = std::max(mostContacts, saw->Contacts());
    // The time is not finite until the first spark. The same stored value is seen over many
    // frames, so only a change is recorded, which makes one entry per spark.
    if (std::isfinite(saw->lastSparkTime) && (sparks.empty() || sparks.back() != saw->lastSparkTime))
      sparks.push_back(saw->lastSparkTime);
  }
  EXPECT_GE(mostContacts, 1) << "the blade met the wall";
  ASSERT_GE(sparks.size(), 5u) << "it sprays sparks while it grinds";
  // Sparks have their own spacing of 0.08 s, separate from the saw's damage interval; 1e-4 absorbs
  // float rounding in the time differences.
  for (size_t i = 1; i < sparks.size(); ++i) EXPECT_GE(sparks[i] - sparks[i - 1], 0.08f - 1e-4f);
  EXPECT_EQ(TotalHP(plonko()), hp) << "a wall is not the character";
  EXPECT_TRUE(cuts.empty());
  EXPECT_EQ(PlaysOf("saw_grind_loop").size(), 1u) << "the grinding loop starts once and runs on";
  EXPECT_EQ(PlaysOf("saw_motor_loop").size(), 1u);
}

TEST_F(SawTest, TwoFingersHoldTwoSawsEachFollowingItsOwnAndLiftingOneTakesOnlyItsSaw) {
  BootSaws();
  Select("buzzsaw");
  auto* h = Handler<BuzzsawHandler>("buzzsaw");
  ASSERT_NE(h, nullptr);
  // Finger 0 goes from a to a2 and finger 1 from b to b2, all four well apart, so a saw under the
  // wrong finger cannot pass the 0.05 distance check.
  const Vector2 a{0.15f, 0.62f}, a2{0.20f, 0.70f}, b = kRight, b2{0.84f, 0.46f};
  const float t = Now();
  ItemBarScript::LoadScript(Down(0, a, t) + Down(1, b, t + 0.1f) + Move(0, a2, t + 0.3f) + Move(1, b2, t + 0.3f) +
                            Up(1, t + 0.6f) + Up(0, t + 0.9f));
  Camera* cam = Camera::Main();
  // Only x and y are compared, as the depth of the converted viewport point says nothing about
  // where the finger is. The saw must not be null.
  auto near = [cam](Buzzsaw* s, Vector2 vp) {
    Vector3 w = cam->ViewportToWorldPoint({vp.x, vp.y, 0});
    Vector3 p = s->transform()->Position();
    return std::hypot(p.x - w.x, p.y - w.y) < 0.05f;
  };
  // Both start false, so a time window in which no frame falls fails the test. Within a window the
  // last frame decides.
  bool followed = false, oneLeft = false;
  for (int i = 0; i < 600 && InputScript::IsRunning(); ++i) {
    Frames(1);
    const float now = Now() - t;
    auto saw = [h](int finger) {
      // find leaves the handler's map as it is, whereas indexing it would add an empty entry for a
      // finger that has lifted.
      auto it = h->dicBuzzsaw.find(finger);
      return it == h->dicBuzzsaw.end() ? nullptr : it->second.Get();
    };
    // Between the moves at 0.3 s and the first lift at 0.6 s, with a margin on both sides for the
    // saws to catch up.
    if (now > 0.4f && now < 0.55f) {
      ASSERT_EQ(h->SawCount(), 2);
      followed = near(saw(0), a2) && near(saw(1), b2);
    }
    if (now > 0.7f && now < 0.85f) {
      // Finger 1 lifted at 0.6 s and finger 0 stays until 0.9 s. The pointer is tested before
      // near, which dereferences it.
      oneLeft = h->SawCount() == 1 && saw(0) && near(saw(0), a2);
    }
  }
  EXPECT_TRUE(followed) << "each saw sits under its own finger";
  EXPECT_TRUE(oneLeft) << "lifting the second finger takes only its saw";
  Frames(2);
  EXPECT_EQ(h->SawCount(), 0);
  // The pool is asked as well as the handler: a saw dropped from the map but left in the scene
  // would show only here.
  EXPECT_EQ(Pool::CountLive(h->buzzsawPrefab), 0);
}

TEST_F(SawTest, ATouchOnTheCharacterOrTheBarMakesNoHandSaw) {
  BootSaws();
  Select("buzzsaw");
  auto* h = Handler<BuzzsawHandler>("buzzsaw");
  ASSERT_NE(h, nullptr);
  for (Vector2 at : {ViewportOfWorld(plonko()->Torso()->transform()->Position()), ViewportOf(button("buzzsaw"))}) {
    const float t = Now();
    ItemBarScript::LoadScript(Down(0, at, t) + Up(0, t + 0.3f));
    int most = 0;
    for (int i = 0; i < 120 && InputScript::IsRunning(); ++i) {
      Frames(1);
      // Sampled every frame, because a saw made by mistake would vanish with the finger and be
      // missed by a check at the end.
      most = std::max(most, h->SawCount());
    }
    EXPECT_EQ(most, 0) << at.x << ", " << at.y;
  }
}

TEST_F(SawTest, AFingerIdComingBackAfterACancelledTouchTakesItsOldSawAway) {
  BootSaws();
  Select("buzzsaw");
  auto* h = Handler<BuzzsawHandler>("buzzsaw");
  ASSERT_NE(h, nullptr);
  // A real finger comes down on free space and holds a saw ...
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = 1;
  e.tfinger.x = 0.15f;
  // SDL measures y from the top and the viewport from the bottom, so 0.62 becomes 0.38.
  e.tfinger.y = 1 - 0.62f;
  Input::HandleSdlEvent(e);
  Frames(3);
  ASSERT_EQ(h->SawCount(), 1);
  // SDL's finger id 1 arrives as finger 0. The script below reuses 0 to stand for the same finger
  // coming back, so the case depends on this mapping.
  ASSERT_EQ(h->dicBuzzsaw.begin()->first, 0);
  // ... and is cancelled while another finger stays down, so its saw stays; then a new
  // touch takes the same finger id.
  const float t = Now();
  // No lift is sent for the real finger. Finger 1 holds a second saw from t, and finger 0 comes
  // down again at 0.2 s while that one is still held.
  ItemBarScript::LoadScript(Down(1, kRight, t) + Down(0, {0.25f, 0.70f}, t + 0.2f) + Up(0, t + 0.5f) +
                            Up(1, t + 0.5f));
  int most = 0;
  for (int i = 0; i < 300 && InputScript::IsRunning(); ++i) {
    Frames(1);
    // Counted in the pool, since a map entry overwritten by the new touch would hide the old saw.
    // Had it stayed, the count would reach 3: the old one, finger 1's and the new one.
    most = std::max(most, Pool::CountLive(h->buzzsawPrefab));
  }
  Frames(2);
  EXPECT_EQ(most, 2) << "the cancelled finger's saw made way for the new touch";
  EXPECT_EQ(Pool::CountLive(h->buzzsawPrefab), 0) << "no saw is left behind with no finger to lift it";
}

TEST_F(SawTest, PickingAnotherItemTakesTheHandSawAway) {
  BootSaws();
  Select("buzzsaw");
  auto* h = Handler<BuzzsawHandler>("buzzsaw");
  ASSERT_NE(h, nullptr);
  // One finger holds a saw while another picks the next item on the bar.
  const float t = Now();
  const Vector2 other = ViewportOf(button("moving_saw"));
  // Finger 1 holds its saw from 0 to 0.8 s, and finger 0 taps the bar from 0.3 to 0.4 s, so the
  // item changes in the middle of the hold.
  ItemBarScript::LoadScript(Down(1, kRight, t) + Down(0, other, t + 0.3f) + Up(0, t + 0.4f) + Up(1, t + 0.8f));
  int most = 0;
  bool goneWhileHeld = false;
  for (int i = 0; i < 300 && InputScript::IsRunning(); ++i) {
    Frames(1);
    most = std::max(most, Pool::CountLive(h->buzzsawPrefab));
    const float now = Now() - t;
    // After the tap has ended and before the holding finger lifts, so only the change of item can
    // have removed the saw.
    if (now > 0.5f && now < 0.75f) goneWhileHeld = Pool::CountLive(h->buzzsawPrefab) == 0;
  }
  EXPECT_EQ(most, 1);
  EXPECT_EQ(registry()->CurrentStuffId(), "moving_saw");
  EXPECT_TRUE(goneWhileHeld) << "the saw goes with its item, though its finger is still down";
}

// ---- the placed saw

class PlacedSawTest : public SawTest {
 protected:
  // Places a saw where the viewport point is and lets it land.
  AutoBuzzsaw* Place(Vector2 vp, float settle = 1.2f) {
    auto* h = Handler<AutoBuzzsawHandler>("auto_buzzsaw");
    const size_t before = h->CurBuzzsaw.size();
    Tap(vp, settle);
    // The list must have grown, otherwise a refused tap would hand back the saw placed before it;
    // a refusal gives null.
    return h->CurBuzzsaw.size() > before ? h->CurBuzzsaw.back().Get() : nullptr;
  }
  void TapControlOf(AutoBuzzsaw* s, bool on) {
    GameObject* c = (on ? s->onButton : s->offButton).Get();
    // A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(c->ActiveInHierarchy()) << (on ? "the on control is hidden" : "the off control is hidden");
    // No settling time is asked for, so the caller sees the saw's state straight after the tap, as
    // the count taken at switching off needs.
    Tap(ViewportOfWorld(c->transform()->GetChild(0)->Position()), 0);
  }
};

TEST_F(PlacedSawTest, OffItNeitherSparksNorCutsOnItCutsAndOffItStopsCuttingAtOnceWhileTheBladeTurnsDown) {
  BootSaws();
  Select("auto_buzzsaw");
  BodyPart* foot = nullptr;
  for (auto& p : plonko()->Parts())
    if (p && p->BodyPartType() == BodyPartType::RightFoot) foot = p.Get();
  ASSERT_NE(foot, nullptr);
  // Under the foot: it drops to the floor, its blade up against the sole.
  const Vector3 f = foot->transform()->Position();
  AutoBuzzsaw* s = Place(ViewportOfWorld({f.x, f.y - 1.2f, 0}));
  ASSERT_NE(s, nullptr);
  Buzzsaw* blade = s->buzzsaw.Get();
  ASSERT_NE(blade, nullptr);
  // Without this contact the saw would cut nothing even when running, and the checks on the saw
  // that is off would prove nothing.
  ASSERT_GE(blade->Contacts(), 1) << "the blade should stand against the foot";
  EXPECT_TRUE(s->onButton->ActiveInHierarchy());
  EXPECT_FALSE(s->offButton->ActiveInHierarchy());

  Seconds(1.0f);
  EXPECT_TRUE(cuts.empty()) << "a saw that is off does not cut";
  EXPECT_FALSE(std::isfinite(blade->lastSparkTime)) << "nor spark";
  EXPECT_EQ(blade->currentRotateSpeed, 0);

  TapControlOf(s, true);
  EXPECT_TRUE(s->Running());
  EXPECT_TRUE(s->offButton->ActiveInHierarchy());
  EXPECT_FALSE(s->onButton->ActiveInHierarchy());
  // The full wind-up plus half a second, so the blade has reached its top speed and had time to
  // cut.
  Seconds(blade->windUpTime + 0.5f);
  EXPECT_FLOAT_EQ(blade->currentRotateSpeed, blade->maxRotateSpeed) << "wound up";
  ASSERT_FALSE(cuts.empty()) << "switched on, it cuts the foot";
  EXPECT_TRUE(std::isfinite(blade->lastSparkTime));

  TapControlOf(s, false);
  // Taken right after the tap, so even one cut made while the blade runs down would show.
  const size_t atOff = cuts.size();
  EXPECT_FALSE(s->Running());
  EXPECT_TRUE(s->onButton->ActiveInHierarchy());
  Seconds(blade->windUpTime * 0.5f);
  EXPECT_EQ(cuts.size(), atOff) << "switching off stops the cutting at once";
  EXPECT_GT(blade->currentRotateSpeed, 0) << "while the blade still turns down";
  // Together with the half already waited this makes one whole wind-up time plus 0.2 s, by which
  // the blade must stand still.
  Seconds(blade->windUpTime * 0.5f + 0.2f);
  EXPECT_EQ(blade->currentRotateSpeed, 0);
  EXPECT_FALSE(blade->sawSFX->IsPlaying()) << "the motor stops when the blade does";
}

TEST_F(PlacedSawTest, AThirdIsNotPlacedWhileTwoStandAndAfterTheBinTwoCanBePlacedAgain) {
  BootSaws();
  Select("auto_buzzsaw");
  auto* h = Handler<AutoBuzzsawHandler>("auto_buzzsaw");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->maxBuzzsaw, 2);
  const Vector2 spots[] = {{0.64f, 0.45f}, {0.74f, 0.45f}, {0.84f, 0.45f}};
  // The results are ignored on purpose: the third call is expected to return null, and the counts
  // below tell what was placed.
  for (Vector2 at : spots) Place(at, 0.6f);
  EXPECT_EQ(h->LiveCount(), 2);
  EXPECT_EQ(Pool::CountLive(h->autoBuzzsawPrefab), 2) << "the third tap placed nothing";

  // Placed saws stay when another item is picked.
  TapControl(button("buzzsaw"));
  EXPECT_EQ(Pool::CountLive(h->autoBuzzsawPrefab), 2);
  TapControl(button("auto_buzzsaw"));

  EmptyIntoBin();
  // EmptyIntoBin returns as soon as the bin is recycling, so the saws need this time to be taken
  // in.
  Seconds(1.0f);
  EXPECT_EQ(Pool::CountLive(h->autoBuzzsawPrefab), 0) << "the bin took them";
  // The same taps again: if the handler still counted the two binned saws, it would refuse these.
  for (Vector2 at : spots) Place(at, 0.6f);
  EXPECT_EQ(Pool::CountLive(h->autoBuzzsawPrefab), 2) << "two again after the bin";
}

// ---- what the explosives rely on

TEST_F(PlacedSawTest, AnExplosiveGoesOffOnAPlacedSawOnlyOnceItRunsAndOnABouncingSawAtOnce) {
  BootSaws();
  Select("auto_buzzsaw");
  AutoBuzzsaw* s = Place({0.70f, 0.45f});
  ASSERT_NE(s, nullptr);
  Buzzsaw* blade = s->buzzsaw.Get();
  // Both kinds of saw carry the tag "Buzzsaw" and differ by name, as the checks on the flying saw
  // below show.
  EXPECT_EQ(blade->gameObject()->name, "Buzzsaw");
  EXPECT_EQ(blade->gameObject()->tag, "Buzzsaw");
  // A bomb held against the side of the blade.
  auto bomb = [](Vector3 at, bool held) {
    auto* g = GameObject::Create("TestBomb");
    g->transform()->SetPosition(at);
    auto* body = g->AddComponent<Rigidbody2D>();
    // Without gravity the bomb stays where it is put, and without sleep its resting contact stays
    // live. A held one is also kinematic, so the blade cannot push it away.
    body->SetGravityScale(0);
    body->SetSleepMode(RigidbodySleepMode2D::NeverSleep);
    if (held) body->SetBodyType(RigidbodyType2D::Kinematic);
    g->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
    auto* e = g->AddComponent<ExplodableBehavior>();
    e->radius = 0.1f;
    // A Ref rather than a plain pointer, because the bomb may be gone once it has exploded.
    return Ref<ExplodableBehavior>(e);
  };
  // An empty Ref counts as exploded, and the flag covers a bomb that is still there afterwards.
  auto wentOff = [](const Ref<ExplodableBehavior>& b) { return !b || b->Exploded; };
  const Vector3 c = blade->transform()->Position();
  const float r = blade->GetComponent<CircleCollider2D>()->Radius();
  // The box is 0.3 wide, so a centre 0.15 beyond the blade's radius puts its face on the rim. With
  // a radius of 0.5 the centre is at 0.65 and the face at 0.5.
  Ref<ExplodableBehavior> onSaw = bomb(c + Vector3{r + 0.15f, 0, 0}, true);
  Seconds(0.5f);
  ASSERT_FALSE(onSaw->touchingBuzzsaws.empty()) << "the bomb should be touching the blade";
  EXPECT_FALSE(wentOff(onSaw)) << "a saw that is off sets nothing off";
  TapControlOf(s, true);
  // The bomb does not move between the two checks, so the contact it already has must set it off,
  // not a new one.
  Frames(2);
  EXPECT_TRUE(wentOff(onSaw)) << "switched on, it sets off the bomb resting on it";

  Select("moving_saw");
  auto* mh = Handler<MovingSawHandler>("moving_saw");
  Tap({0.2f, 0.62f}, 0.05f);
  ASSERT_FALSE(mh->SawSpawnedList.empty());
  MovingSaw* flying = mh->SawSpawnedList.back().Get();
  EXPECT_EQ(flying->gameObject()->name, "MovingSaw");
  EXPECT_EQ(flying->gameObject()->tag, "Buzzsaw");
  // Not held, but without gravity, so it hovers at its place until the saw arrives.
  Ref<ExplodableBehavior> inFlight = bomb({-5, 2, 0}, false);
  flying->transform()->SetPosition({-7, 2, 0});
  flying->_rigidBody->SetVelocity({flying->_movingSpeed, 0});
  // Set together with the body's velocity, so the saw does not keep the direction of its launch as
  // its last one. It starts 2 units to the left of the bomb and flies straight at it.
  flying->_lastVelocity = {flying->_movingSpeed, 0};
  Seconds(0.5f);
  EXPECT_TRUE(wentOff(inFlight)) << "a bouncing saw sets a bomb off at once";
}

TEST_F(PlacedSawTest, AStickyMineDroppedOnAPlacedSawThatIsOffStaysWhole) {
  BootSaws();
  Select("auto_buzzsaw");
  AutoBuzzsaw* s = Place({0.70f, 0.45f});
  ASSERT_NE(s, nullptr);
  const Template mine = ItemRegistry::Instance().FindTemplate("StickyMine");
  // A build without this item skips the case instead of failing it.
  if (!mine) GTEST_SKIP() << "the build has no sticky mine";
  // Onto the ledge of the stand's base, beside the post: it meets the stand, not the blade.
  const Vector3 at = s->transform()->Position() + Vector3{0.45f, -0.2f, 0};
  GameObject* g = Stuff::Spawn(mine, at);
  ASSERT_NE(g, nullptr);
  // Held by Ref so that it can still be tested after the wait if the mine has gone off and been
  // destroyed.
  Ref<ExplodableBehavior> e = g->GetComponent<ExplodableBehavior>();
  ASSERT_TRUE(e);
  Seconds(1.0f);
  // Here a mine that is gone counts as a failure. The order matters: e is tested first, and the
  // plain pointer g is read only if the component still exists.
  EXPECT_TRUE(e && !e->Exploded && g->ActiveInHierarchy()) << "a placed saw that is off sets no mine off";
}
