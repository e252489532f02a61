/*
 * Deals hits to the character in the real game scene and checks what its controller makes of them:
 * dying, coming apart, coming back, yelling and the sounds of it. Damage goes in through GetDamage
 * on a body part, or through an input script line, and the outcome is read from the controller's
 * state, each part's HP and links, and the recorded sounds. One character serves a whole test, so
 * loops over cases have to undo or overwrite what the previous case left. Timings assume 60 frames
 * a second.
 */
#include "CharacterTest.h"
#include "engine/input/InputScript.h"
#include "game/character/CenterOfMass.h"
#include "game/character/PlonkoRope.h"

using namespace Engine;
using namespace Thumperoo;

class ControllerTest : public CharacterTest {
 protected:
  // Places an exact HP without going through GetDamage, so a case can be set up without dealing a
  // hit of some damage kind.
  void SetHP(BodyPartType t, int hp) { Part(t)->SetCurHP(hp); }
  static constexpr BodyPartType kLimbs[] = {BodyPartType::LeftHand, BodyPartType::RightHand, BodyPartType::LeftFoot,
                                            BodyPartType::RightFoot};
  // Not the opposite of NoneLinked: with only some of the pieces joined both return false, so the
  // tests check both to show that separation is all or nothing.
  bool AllLinked() const {
    for (auto& p : plonko->Parts())
      if (!p->Linked()) return false;
    return true;
  }
  bool NoneLinked() const {
    for (auto& p : plonko->Parts())
      if (p->Linked()) return false;
    return true;
  }
  bool BuoyancyOn() const { return plonko->rig.buoyancyEffect->ActiveSelf(); }
  Vector2 Center() const { return plonko->Body()->Center()->CurCenter(); }
  int deaths = 0, revivals = 0;
  // Call it once, before the first hit. The counters stay at 0 without it, and a second call would
  // add another pair of listeners.
  void Count() {
    plonko->OnPlonkoDie.AddListener([this] { ++deaths; });
    plonko->OnPlonkoReincarnate.AddListener([this] { ++revivals; });
  }
};

TEST_F(ControllerTest, DeathRule) {
  struct Case {
    const char* what;
    int head, body, limbs, oneLimb;  // oneLimb: HP of the left hand when >= 0
    bool dead;
  };
  // A full part has 500 HP, and a third of that is 166.67, so 166 falls below the line and 167
  // above it. With all limbs at 0, either the head or the torso at 167 is enough to stay alive.
  const Case cases[] = {
      {"whole", 500, 500, 500, -1, false},
      {"head spent", 0, 500, 500, -1, true},
      {"torso spent", 500, 0, 500, -1, true},
      {"limbs spent, head and torso at a third", 166, 166, 0, -1, true},
      {"limbs spent, head above a third", 167, 166, 0, -1, false},
      {"limbs spent, torso above a third", 166, 167, 0, -1, false},
      {"one limb still holds", 166, 166, 0, 1, false},
      {"limbs spent, head and torso barely alive", 1, 1, 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetHP(BodyPartType::Head, c.head);
    SetHP(BodyPartType::Body, c.body);
    for (auto t : kLimbs) SetHP(t, c.limbs);
    // Comes after the loop over the limbs, which would otherwise overwrite it. A single HP in one
    // limb keeps the limbs from counting as spent.
    if (c.oneLimb >= 0) SetHP(BodyPartType::LeftHand, c.oneLimb);
    EXPECT_EQ(plonko->CheckPlonkoDie(), c.dead);
  }
}

TEST_F(ControllerTest, ViolentDeathsSeparateAndOthersLeaveTheBodyJoined) {
  Count();
  struct Case {
    DamageType kind;
    bool separates;
  };
  const Case cases[] = {{DamageType::ByGun, false},      {DamageType::ByMelee, false},    {DamageType::ByToy, false},
                        {DamageType::ByExplosion, true}, {DamageType::BySlice, true},     {DamageType::InstantDie, true},
                        {DamageType::Bite, false},       {DamageType::ByPoison, true},    {DamageType::ByVodooDoll, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.kind));
    // The listeners keep counting through the whole loop, so each kind starts again from 0.
    deaths = 0;
    Head()->GetDamage(500, c.kind);
    EXPECT_TRUE(plonko->IsInState<DieState>());
    EXPECT_TRUE(plonko->IsDead());
    EXPECT_EQ(deaths, 1);
    // Separating is not the same as an instant death: an explosion, slice or poison also takes the
    // body apart but leaves this flag false.
    EXPECT_EQ(plonko->InstantDie(), c.kind == DamageType::InstantDie);
    EXPECT_EQ(NoneLinked(), c.separates);
    EXPECT_EQ(AllLinked(), !c.separates);
    EXPECT_FALSE(BuoyancyOn());
    EXPECT_EQ(Center(), CenterOfMass::kDead);
    // Gives the next kind a whole, joined and living character, so that its own 500 damage is what
    // kills.
    plonko->Reincarnate();
  }
}

TEST_F(ControllerTest, PoisonShowsSkeletonsEverywhereInstantDeathOnlyWhereItHit) {
  // Takes 100 of the hand's 500, so the character lives on, yet the skeleton already shows on that
  // piece. It must still show after the fatal hit to the head, which is why two pieces count as
  // hit below.
  LeftHand()->GetDamage(100, DamageType::InstantDie);
  EXPECT_FALSE(plonko->IsDead());
  EXPECT_TRUE(Shown(LeftHand()->dieSkeleton));
  EXPECT_FALSE(Shown(Head()->dieSkeleton));
  Head()->GetDamage(500, DamageType::InstantDie);
  for (auto& ref : plonko->Parts()) {
    BodyPart* p = ref.Get();
    SCOPED_TRACE(ToString(p->bodyPartType));
    bool hit = p == Head() || p == LeftHand();
    EXPECT_EQ(Shown(p->dieSkeleton), hit);
    // The skin and the skeleton replace each other, so exactly one of them is visible on a piece.
    EXPECT_EQ(Shown(p->CurrentSkin()->gameObject()), !hit);
  }
  // Clears the skeletons of the instant death, so those seen next come from the poison. That hit
  // lands on the torso alone but shows them on every piece.
  plonko->Reincarnate();
  Torso()->GetDamage(500, DamageType::ByPoison);
  for (auto& ref : plonko->Parts()) {
    SCOPED_TRACE(ToString(ref->bodyPartType));
    EXPECT_TRUE(Shown(ref->dieSkeleton));
    EXPECT_FALSE(Shown(ref->CurrentSkin()->gameObject()));
  }
}

TEST_F(ControllerTest, RevivalRelinksRestoresAndReturnsToIdle) {
  Count();
  // The three hits leave different things to put right: stings and lost HP on the hand, damage to
  // the torso, and an explosion that kills and unlinks everything.
  LeftHand()->GetDamage(400, DamageType::Bite);
  Torso()->GetDamage(300, DamageType::ByGun);
  Head()->GetDamage(500, DamageType::ByExplosion);
  ASSERT_TRUE(NoneLinked());
  Seconds(2);  // the pieces fall to the floor
  plonko->Reincarnate();
  EXPECT_EQ(revivals, 1);
  EXPECT_TRUE(plonko->IsInState<IdleState>());
  EXPECT_FALSE(plonko->IsDead());
  EXPECT_FALSE(plonko->InstantDie());
  EXPECT_TRUE(BuoyancyOn());
  EXPECT_EQ(Center(), CenterOfMass::kStanding);
  const int player = LayerMask::NameToLayer("Player");
  for (auto& ref : plonko->Parts()) {
    BodyPart* p = ref.Get();
    SCOPED_TRACE(ToString(p->bodyPartType));
    EXPECT_TRUE(p->Linked());
    EXPECT_EQ(p->CurHP(), p->MaxHP());
    EXPECT_EQ(p->gameObject()->Layer(), player);
    EXPECT_FALSE(Shown(p->Wound()));
    EXPECT_FALSE(Shown(p->stings));
    EXPECT_FALSE(Shown(p->dieSkeleton));
    // Not every piece need have a weld joint or a rope, so both are checked only where they exist.
    if (JointPart::NormalJoint(p)) {
      EXPECT_TRUE(JointPart::NormalJoint(p)->IsEnabled());
    }
    if (p->rope) {
      EXPECT_TRUE(Shown(p->rope));
    }
  }
  // Back together where it hangs, not on the floor.
  Seconds(3);
  // Three seconds give the body time to settle. Relinking the pieces where they fell would leave
  // the head low and the torso far from its resting place near (0, -0.2).
  EXPECT_GT(Head()->transform()->Position().y, 0.5f);
  EXPECT_LT(Vector2::Distance(Vector2(Torso()->transform()->Position()), {0, -0.2f}), 0.3f);
}

TEST_F(ControllerTest, RecycleWhileDeadComesBackWholeAndIdleWithoutTheRevivalEvent) {
  Count();
  Head()->GetDamage(500, DamageType::ByGun);
  ASSERT_TRUE(plonko->IsDead());
  plonko->Recycle({6, -2}, 0.5f);  // the bin, clear of the floor
  // Twenty frames are 0.33 s, just past the flight, so the character and its ropes are caught
  // while switched off. The further 0.6 s brings the total to 0.93 s, beyond the flight plus the
  // 0.5 passed to Recycle.
  Frames(20);  // the 0.3 s flight
  EXPECT_FALSE(plonko->gameObject()->ActiveSelf());
  EXPECT_FALSE(plonko->Ropes()->gameObject()->ActiveSelf());
  Seconds(0.6f);
  EXPECT_TRUE(plonko->gameObject()->ActiveSelf());
  EXPECT_TRUE(plonko->Ropes()->gameObject()->ActiveSelf());
  EXPECT_TRUE(plonko->jointing);
  EXPECT_EQ(revivals, 0);
  EXPECT_TRUE(plonko->IsInState<IdleState>());
  EXPECT_FALSE(plonko->IsDead());
  for (auto& ref : plonko->Parts()) {
    EXPECT_EQ(ref->CurHP(), ref->MaxHP());
    EXPECT_TRUE(ref->Linked());
  }
  // Alive again, it floats and balances as the living do.
  EXPECT_TRUE(BuoyancyOn());
  EXPECT_EQ(Center(), CenterOfMass::kStanding);
  EXPECT_EQ(Played("char/wall_hit_"), 1);
}

TEST_F(ControllerTest, HitsOnADeadCharacterOrASeparatedPieceAreTakenAndHarmless) {
  Count();
  // Two hits in one frame: the second lands on a corpse.
  Head()->GetDamage(500, DamageType::InstantDie);
  // Goes to the torso while the head's instant death is already in force, so the flag checked
  // below has a later, different kind of damage to survive.
  Torso()->GetDamage(100, DamageType::ByGun);
  EXPECT_EQ(deaths, 2) << "every hit on the dead runs the death again";
  EXPECT_TRUE(plonko->InstantDie()) << "a later gunshot does not change how it died";
  // The separated pieces still take hits, stay apart and never go below 0.
  for (auto& ref : plonko->Parts()) ref->GetDamage(1000, DamageType::ByPoison);
  for (auto& ref : plonko->Parts()) {
    EXPECT_EQ(ref->CurHP(), 0);
    EXPECT_FALSE(ref->Linked());
    EXPECT_TRUE(Shown(ref->dieSkeleton));
  }
  // The two deaths counted above plus one for each of the six pieces hit by the poison.
  EXPECT_EQ(deaths, 8);
  EXPECT_TRUE(plonko->IsInState<DieState>());
  EXPECT_FALSE(BuoyancyOn());
  Seconds(3);
  EXPECT_EQ(Played("voice/"), 0) << "the dead say nothing";
  plonko->Reincarnate();
  EXPECT_FALSE(plonko->InstantDie());
  EXPECT_TRUE(AllLinked());
}

TEST_F(ControllerTest, YellingRecoversAfterTheCryToIdleOrHurtAtHalfHeadHP) {
  for (int headHP : {251, 250}) {
    SCOPED_TRACE(headHP);
    while (plonko->SpeakCoroutine.IsRunning()) Frames(1);
    // Undoes the HP and state the previous pass left. The recording is cleared after it, so the
    // single sound expected below is the cry.
    plonko->Reincarnate();
    Frames(1);
    Engine::Audio::ClearRecorded();
    // One point above the target, so the hit of 1 lands exactly on 251 or 250. Half of 500 is 250,
    // and the half itself already counts as hurt.
    Head()->SetCurHP(headHP + 1);
    plonko->speakCountDownTime = 100;
    Head()->GetDamage(1, DamageType::ByGun);
    plonko->speakCountDownTime = 100;  // no line between hits during the wait
    ASSERT_TRUE(plonko->IsInState<YellingState>());
    ASSERT_TRUE(plonko->SpeakCoroutine.IsRunning());
    ASSERT_EQ(Engine::Audio::Recorded().size(), 1u);
    // The length is read from whichever clip was actually played, so the test does not depend on
    // which cry it was.
    float cry = AudioClip::Load(Engine::Audio::Recorded().back().clip)->Length();
    EXPECT_NEAR(plonko->IdleCountDownTime, cry + 0.1f, 1e-4f);
    int frames = 0;
    while (plonko->IsInState<YellingState>() && frames < 600) Frames(1), ++frames;
    // Allows one and a half frames, 0.025 s, because the state can only change on a frame.
    EXPECT_NEAR(frames / 60.0f, cry + 0.1f, 1.5f / 60.0f);
    EXPECT_TRUE(headHP > 250 ? plonko->IsInState<IdleState>() : plonko->IsInState<HurtState>());
    // The countdown was borrowed to time the cry; leaving the yell must put its usual length back.
    EXPECT_FLOAT_EQ(plonko->IdleCountDownTime, plonko->idleCountDown);
    Engine::Audio::ClearRecorded();
  }
}

TEST_F(ControllerTest, AYellingCharacterHitAgainKeepsYellingWithoutASecondLine) {
  plonko->speakCountDownTime = 100;
  LeftHand()->GetDamage(1, DamageType::ByToy);
  ASSERT_TRUE(plonko->IsInState<YellingState>());
  // Taken after the first hit, so its own cry is included and any further sound from the next two
  // hits breaks the comparison.
  size_t lines = Engine::Audio::Recorded().size();
  Frames(3);
  LeftHand()->GetDamage(1, DamageType::ByToy);
  Torso()->GetDamage(1, DamageType::ByMelee);
  EXPECT_TRUE(plonko->IsInState<YellingState>());
  EXPECT_EQ(Engine::Audio::Recorded().size(), lines);
}

TEST_F(ControllerTest, TheHitScriptLineDealsItsHitAndReportsBadLines) {
  // Two good lines and four bad ones: an unknown part, an unknown damage kind, a negative amount
  // and a missing amount. The good ones take the head from 500 to 400 and the foot from 500 to
  // 100, and the head's total also shows that the -5 line changed nothing.
  InputScript::LoadFromString(
      "0.0 hit Head ByGun 100\n"
      "0.0 hit LeftFoot Bite 400\n"
      "0.0 hit Nose ByGun 5\n"
      "0.0 hit Head Tickle 5\n"
      "0.0 hit Head ByGun -5\n"
      "0.0 hit Head ByGun\n");
  Frames(2);
  EXPECT_EQ(Head()->CurHP(), 400);
  EXPECT_EQ(Part(BodyPartType::LeftFoot)->CurHP(), 100);
  EXPECT_TRUE(Shown(Part(BodyPartType::LeftFoot)->stings));
  EXPECT_EQ(Log::Count("could not run with these arguments"), 4);
}

TEST_F(ControllerTest, WallImpactsSoundByStrength) {
  auto* floor = FindGameObjectWithTag("Cube");
  ASSERT_NE(floor, nullptr);
  // Built by hand with just a collider and a speed and passed straight to the handler, so each
  // strength is exact and no real fall is needed.
  Collision2D hit;
  hit.collider = floor->GetComponent<Collider2D>();
  struct Case {
    float speed;
    int sounds;
    float volume;
  };
  // A speed of 1.0 is still silent. The volumes fit a tenth of the speed capped at 1: 5 gives 0.5,
  // while 40 would give 4 and is held at 1.
  for (Case c : {Case{0.5f, 0, 0}, Case{1.0f, 0, 0}, Case{5.0f, 1, 0.5f}, Case{40.0f, 1, 1.0f}}) {
    SCOPED_TRACE(c.speed);
    Engine::Audio::ClearRecorded();
    hit.relativeVelocity = {0, c.speed};
    plonko->OnPlonkoCollideWall(hit);
    ASSERT_EQ(Played("char/wall_hit_"), c.sounds);
    if (c.sounds) {
      EXPECT_NEAR(Engine::Audio::Recorded().back().volume, c.volume, 1e-4f);
    }
  }
  // Only the room's walls make that sound.
  Engine::Audio::ClearRecorded();
  hit.collider = Head()->Col2D();
  // Fast enough to be heard against a wall, so the silence can only come from what was hit.
  hit.relativeVelocity = {0, 20};
  plonko->OnPlonkoCollideWall(hit);
  EXPECT_EQ(Played("char/wall_hit_"), 0);
}
