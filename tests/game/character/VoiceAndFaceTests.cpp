/*
 * Checks what the character says and which face it wears as it idles, is hurt, dies and comes
 * back. Sounds are read from the audio record, and faces from the emotion controller of the head
 * now worn. The tests step a few frames at a time, because a line, its mouth movement and the
 * state behind them must start and end together. Where an idle line could disturb a check, the
 * countdown is pushed far ahead first.
 */
#include <set>

#include "CharacterTest.h"
#include "engine/anim/Animator.h"

using namespace Engine;
using namespace Thumperoo;

class VoiceAndFaceTest : public CharacterTest {
 protected:
  PlonkoEmotionController* Faces() const { return plonko->Emotion(); }
  // The one face shown, or null when none or several are.
  PlonkoEmotion* ShownFace() const {
    // A second visible face ends the search with null, so overlapping faces fail a comparison just
    // as a missing face does.
    PlonkoEmotion* shown = nullptr;
    for (auto& f : Faces()->emotions)
      if (f->gameObject()->ActiveInHierarchy()) {
        if (shown) return nullptr;
        shown = f.Get();
      }
    return shown;
  }
  bool BruiseShown() const { return Shown(Faces()->bruise); }
};

TEST_F(VoiceAndFaceTest, VoiceQueuesPlayEveryClipOfARoundBeforeAnyRepeats) {
  std::vector<std::shared_ptr<AudioClip>> pool = {AudioClip::Load("sounds/voice/idle/hi.ogg"),
                                                  AudioClip::Load("sounds/voice/idle/hmm.ogg"),
                                                  AudioClip::Load("sounds/voice/idle/yawn.ogg")};
  // The queue belongs to the caller and carries the rest of a round from one call to the next, so
  // it must outlive the loop.
  std::deque<std::shared_ptr<AudioClip>> queue;
  std::set<std::vector<AudioClip*>> orders;
  for (int round = 0; round < 30; ++round) {
    std::vector<AudioClip*> order;
    for (size_t i = 0; i < pool.size(); ++i) order.push_back(PlonkoController::NextClip(queue, pool).get());
    // A set drops duplicates, so it matches the pool's size only if no clip came twice in the
    // round.
    EXPECT_EQ(std::set<AudioClip*>(order.begin(), order.end()).size(), pool.size()) << "round " << round;
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u) << "each round is a fresh shuffle";
  std::vector<std::shared_ptr<AudioClip>> none;
  // Ninety calls on three clips end exactly on a round, so no clip is left in the queue and the
  // empty pool alone decides the result.
  EXPECT_EQ(PlonkoController::NextClip(queue, none), nullptr) << "after a round, an empty pool gives nothing";
  // The character's own pools come from the sound set, one round at a time too.
  ASSERT_GE(plonko->rig.audioIdle.size(), 3u);
  ASSERT_FALSE(plonko->rig.audioWail.empty());
  ASSERT_FALSE(plonko->rig.audioYelling.empty());
  for (auto* pool2 : {&plonko->rig.audioHurtByGun, &plonko->rig.audioHurtByToy, &plonko->rig.audioHurtByExplosion,
                      &plonko->rig.audioHurtByMelee, &plonko->rig.audioPlonkoFall})
    EXPECT_FALSE(pool2->empty());
  std::set<AudioClip*> idle;
  for (size_t i = 0; i < plonko->rig.audioIdle.size(); ++i) idle.insert(plonko->NextIdleClip().get());
  EXPECT_EQ(idle.size(), plonko->rig.audioIdle.size());
}

TEST_F(VoiceAndFaceTest, BetweenHitsTheCharacterTalksAndItsMouthMovesForTheLine) {
  auto* animator = Faces()->animator.Get();
  ASSERT_NE(animator, nullptr);
  int frames = 0;
  while (Played("voice/idle/") == 0 && frames < 7 * 60) Frames(1), ++frames;
  ASSERT_EQ(Played("voice/idle/"), 1) << "a line within speakInterval + 1 seconds";
  // The line may come up to a second before the interval is over. The extra 0.05 covers frame
  // rounding.
  EXPECT_GE(frames / 60.0f, plonko->speakInterval - 1.05f);
  float line = AudioClip::Load(Engine::Audio::Recorded().back().clip)->Length();
  // The animator runs slower for longer lines: a 2 s line gives a speed of 0.5, which stretches
  // the mouth movement to fit.
  EXPECT_NEAR(animator->speed, 1.0f / line, 1e-4f);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Speak 1"));
  // For a 2 s line this stops at frame 118 of 120 with the mouth still moving. The four frames
  // after it reach 122, just past the end.
  Frames(static_cast<int>(line * 60) - 3);
  EXPECT_TRUE(animator->IsInState("Speak 1")) << "still talking near the end of the line";
  Frames(4);
  EXPECT_TRUE(animator->IsInState("Idle")) << "the mouth stops with the line";
  // The next line waits for this one (+0.25 s) and the next countdown.
  EXPECT_TRUE(plonko->SpeakCoroutine.IsRunning() || plonko->speakCountDownTime > 0);
}

TEST_F(VoiceAndFaceTest, TheFaceFollowsTheState) {
  EXPECT_TRUE(ShownFace() == Faces()->laugh.Get() || ShownFace() == Faces()->smile.Get());
  EXPECT_FALSE(BruiseShown());
  // Keeps an idle line from starting during the test and changing the face or the mouth.
  plonko->speakCountDownTime = 100;
  // Takes the head from 500 to 200, below half but alive. The second blow of 300 then kills.
  Head()->GetDamage(300, DamageType::ByGun);
  EXPECT_EQ(ShownFace(), Faces()->yelling.Get());
  Seconds(4);  // the cry ends, the head is below half: hurt
  ASSERT_TRUE(plonko->IsInState<HurtState>());
  EXPECT_EQ(ShownFace(), Faces()->sad.Get());
  EXPECT_TRUE(BruiseShown());
  Head()->GetDamage(300, DamageType::ByGun);
  ASSERT_TRUE(plonko->IsInState<DieState>());
  EXPECT_EQ(ShownFace(), Faces()->pained.Get());
  EXPECT_FALSE(BruiseShown());
  // The trigger set by the blow takes effect when the animator next updates.
  Frames(1);
  EXPECT_TRUE(Faces()->animator->IsInState("Die"));
  // Each further hit on the dead refreshes the face and fires "Die" again.
  Seconds(1.5f);
  // The animation must have run out first, or finding "Die" after the next hit would not prove
  // that it was fired again.
  EXPECT_TRUE(Faces()->animator->IsInState("Idle"));
  Head()->GetDamage(1, DamageType::ByGun);
  Frames(1);
  EXPECT_TRUE(Faces()->animator->IsInState("Die"));
  EXPECT_EQ(ShownFace(), Faces()->pained.Get());
  // The sad flash of the doll is not for the dead.
  Faces()->PlaySadEmotion();
  EXPECT_EQ(ShownFace(), Faces()->pained.Get());
  plonko->Reincarnate();
  EXPECT_TRUE(ShownFace() == Faces()->laugh.Get() || ShownFace() == Faces()->smile.Get());
  Faces()->PlaySadEmotion();
  EXPECT_TRUE(ShownFace() == Faces()->sad.Get() || ShownFace() == Faces()->yelling.Get());
}

TEST_F(VoiceAndFaceTest, MouthTriggersLastTheGivenTime) {
  auto* animator = Faces()->animator.Get();
  struct Case {
    const char* state;
    float seconds;
  };
  for (Case c : {Case{"Speak 1", 0.5f}, Case{"Speak 2", 1.5f}, Case{"Eating", 0.5f}}) {
    SCOPED_TRACE(c.state);
    if (std::string(c.state) == "Eating") {
      Faces()->PlayAnimEating(c.seconds);
    } else {
      // Character 6 of "Speak 1" is its digit, so '1' - '0' passes the number 1.
      Faces()->PlayAnimMouth(c.state[6] - '0', c.seconds);
    }
    Frames(1);
    EXPECT_TRUE(animator->IsInState(c.state));
    // At 0.5 s this reaches frame 28 of 30, still in the state, and four more frames reach 32,
    // past its end.
    Frames(static_cast<int>(c.seconds * 60) - 3);
    EXPECT_TRUE(animator->IsInState(c.state));
    Frames(4);
    EXPECT_TRUE(animator->IsInState("Idle"));
  }
}

TEST_F(VoiceAndFaceTest, TheDeadSayNothing) {
  Head()->GetDamage(500, DamageType::ByGun);
  // Cleared after the fatal blow, so a cry made while dying does not count. Twelve seconds is
  // longer than the living character takes to start an idle line.
  Engine::Audio::ClearRecorded();
  Seconds(12);
  EXPECT_EQ(Played("voice/"), 0);
}
