/*
 * Plays sequences of tweens frame by frame and checks positions, callbacks and lifetime at chosen
 * moments. A frame lasts 1/60 s of game time, so 15 frames are 0.25 s, and the expected values
 * follow from that. Each test builds its timeline first and then advances it with Frames, because
 * a sequence refuses additions once it has started. The tests also cover looping, nesting, killing
 * and completing, and targets destroyed on the way.
 */
#include <string>
#include <utility>
#include <vector>

#include "TweenTestSupport.h"

using namespace Engine;

namespace {
// What happened and when, in game seconds.
struct Journal {
  std::vector<std::pair<std::string, int>> entries;
  // The returned callback keeps a pointer to this journal, so the journal must outlive the
  // sequence. The frame number is taken when the callback runs, not when it is made.
  std::function<void()> Note(std::string what) {
    return [this, what] { entries.emplace_back(what, Time::frameCount); };
  }
};
}  // namespace

using SequenceTest = TweenTest;

TEST_F(SequenceTest, TimelineOfThenAlongsideAtWaitAndCalls) {
  Transform* a = NewTransform();
  Transform* b = NewTransform();
  Transform* c = NewTransform();
  Journal j;
  // a runs from 0 to 1 s, b from 0 to 0.5 s beside it, and c from 0.5 to 0.75 s. Wait extends the
  // end from 1 to 1.5 s, so the end call falls on frame 90. The call at 0.25 s is added last and
  // still runs on frame 15.
  Sequence s = Tweens::NewSequence()
                   .Then(Tweens::MoveX(a, 1, 1).WithEase(Ease::Linear).OnStart(j.Note("a starts")))
                   .Alongside(Tweens::MoveY(b, 1, 0.5f)
                                  .WithEase(Ease::Linear)
                                  .OnStart(j.Note("b starts"))
                                  .OnComplete(j.Note("b ends")))
                   .At(0.5f, Tweens::Scale(c, 2.0f, 0.25f).WithEase(Ease::Linear).OnStart(j.Note("c starts")))
                   .Wait(0.5f)
                   .ThenCall(j.Note("end call"))
                   .CallAt(0.25f, j.Note("quarter call"))
                   .OnComplete(j.Note("sequence ends"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  // At 0.25 s a has done a quarter of its run and b half, while c has not begun.
  Frames(15);
  EXPECT_NEAR(a->Position().x, 0.25f, 1e-3f);
  EXPECT_NEAR(b->Position().y, 0.5f, 1e-3f);
  ExpectNear(c->LocalScale(), {1, 1, 1});
  Frames(25);  // 40 frames: c is two thirds in
  EXPECT_NEAR(c->LocalScale().x, 1.0f + 2.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(b->Position().y, 1.0f, 1e-6f);
  Frames(60);
  EXPECT_FALSE(s.IsActive());
  EXPECT_NEAR(a->Position().x, 1.0f, 1e-6f);
  ExpectNear(c->LocalScale(), {2, 2, 2});
  // Entries stand in the order they fired. On frame 30 b ends before c starts, although both fall
  // on the same instant.
  const std::vector<std::pair<std::string, int>> expected = {
      {"a starts", 1},  {"b starts", 1},  {"quarter call", 15},  {"b ends", 30},
      {"c starts", 30}, {"end call", 90}, {"sequence ends", 90},
  };
  EXPECT_EQ(j.entries, expected);
}

TEST_F(SequenceTest, EachTweenStartsFromWhereTheLastLeftIt) {
  Transform* t = NewTransform();
  // A delay counts towards the length: 0.5 + 0.5 + (0.5 + 0.5) = 2 s.
  Sequence s = Tweens::NewSequence()
                   .Then(Tweens::MoveX(t, 2, 0.5f).WithEase(Ease::Linear))
                   .Then(Tweens::MoveX(t, 5, 0.5f).WithEase(Ease::Linear))
                   .Then(Tweens::MoveY(t, 1, 0.5f).WithEase(Ease::Linear).WithDelay(0.5f));  // a gap before it
  EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
  Frames(45);
  // At 0.75 s the second move is half done. It started from the 2 the first one left, so x is 2 +
  // 3 x 0.5 = 3.5.
  EXPECT_NEAR(t->Position().x, 3.5f, 1e-3f);
  Frames(45);
  EXPECT_NEAR(t->Position().x, 5.0f, 1e-6f);
  EXPECT_NEAR(t->Position().y, 0.0f, 1e-5f) << "the delayed one only just began";
  Frames(30);
  EXPECT_NEAR(t->Position().y, 1.0f, 1e-6f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequencesLoopByRestartAndPingPong) {
  Transform* r = NewTransform();
  Transform* p = NewTransform();
  int restartCalls = 0, atStart = 0, atEnd = 0;
  Sequence restart = Tweens::NewSequence()
                         .Then(Tweens::MoveX(r, 1, 0.5f).WithEase(Ease::Linear))
                         .ThenCall([&] { ++restartCalls; })
                         .WithLoops(3);
  Sequence pingPong = Tweens::NewSequence()
                          .CallAt(0, [&] { ++atStart; })
                          .Then(Tweens::MoveX(p, 1, 0.5f).WithEase(Ease::Linear))
                          .ThenCall([&] { ++atEnd; })
                          .WithLoops(2, LoopMode::PingPong);
  // 0.75 s is one and a half passes. Both positions are 0.5 here, one on the way out again and the
  // other on the way back.
  Frames(45);
  EXPECT_NEAR(r->Position().x, 0.5f, 1e-3f) << "the second pass starts over";
  EXPECT_NEAR(p->Position().x, 0.5f, 1e-3f) << "the second pass runs back";
  EXPECT_EQ(restartCalls, 1);
  EXPECT_EQ(atEnd, 1) << "the turn does not repeat the end call";
  Frames(15);
  EXPECT_FALSE(pingPong.IsActive());
  EXPECT_NEAR(p->Position().x, 0.0f, 1e-6f);
  // The call at time 0 lies at both ends of the round trip, whereas the end call sits on the turn
  // and counts once.
  EXPECT_EQ(atStart, 2) << "once going out, once coming back";
  // Three passes of 0.5 s end on frame 90.
  Frames(30);
  EXPECT_FALSE(restart.IsActive());
  EXPECT_EQ(restartCalls, 3);
  EXPECT_NEAR(r->Position().x, 1.0f, 1e-6f);
}

TEST_F(SequenceTest, KillAndCompleteReachEveryChild) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    // Each pass needs an empty world for the LiveCount check; tweens still run after the reset.
    Application::ResetForTests();
    Transform* t = NewTransform();
    int calls = 0, childKills = 0, childCompletes = 0;
    Sequence s = Tweens::NewSequence()
                     .Then(Tweens::MoveX(t, 3, 1).OnKill([&] { ++childKills; }))
                     .ThenCall([&] { ++calls; })
                     .Then(Tweens::Scale(t, 2.0f, 1).OnComplete([&] { ++childCompletes; }).OnKill([&] { ++childKills; }));
    Frames(30);
    float x = t->Position().x;
    // A plain kill freezes the target where it is. Kill with completion plays the rest of the
    // timeline at once: the move ends, the call is made, and the scale that had not begun runs to
    // its end.
    s.Kill(complete);
    EXPECT_FALSE(s.IsActive());
    // Both children report their end, including the one that had not started.
    EXPECT_EQ(childKills, 2);
    EXPECT_EQ(Tweens::LiveCount(), 0);
    if (complete) {
      EXPECT_NEAR(t->Position().x, 3.0f, 1e-6f);
      ExpectNear(t->LocalScale(), {2, 2, 2});
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(childCompletes, 1);
    } else {
      EXPECT_FLOAT_EQ(t->Position().x, x);
      EXPECT_EQ(calls + childCompletes, 0);
    }
  }
}

TEST_F(SequenceTest, KillingOneTargetLeavesTheRestOfTheTimeline) {
  Transform* a = NewTransform();
  Transform* b = NewTransform();
  GameObject* owner = GameObject::Create("machine");
  Sequence s = Tweens::NewSequence()
                   .Then(Tweens::MoveX(a, 1, 1))
                   .Alongside(Tweens::MoveX(b, 1, 1))
                   .WithTarget(owner);
  EXPECT_TRUE(Tweens::HasTweens(a));
  Frames(30);
  // Only the child aimed at a dies; the sequence and its other child carry on.
  EXPECT_EQ(Tweens::KillTarget(a), 1);
  EXPECT_FALSE(Tweens::HasTweens(a));
  float ax = a->Position().x;
  Frames(15);
  EXPECT_FLOAT_EQ(a->Position().x, ax);
  EXPECT_TRUE(s.IsActive());
  // The owner is the target of the sequence itself, so the count is 1 and not the number of
  // children. Completing takes b to its end but does not revive a, which was killed before.
  EXPECT_EQ(Tweens::KillTarget(owner, true), 1);
  EXPECT_NEAR(b->Position().x, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(a->Position().x, ax);
}

TEST_F(SequenceTest, SequencesNestAndRefuseChangesOnceRunning) {
  Transform* t = NewTransform();
  int innerCalls = 0;
  Sequence inner =
      Tweens::NewSequence().Then(Tweens::MoveX(t, 1, 0.5f)).ThenCall([&] { ++innerCalls; });
  // The inner sequence takes its full 0.5 s on the outer timeline: 0.25 + 0.5 + 0.5 = 1.25 s.
  Sequence outer = Tweens::NewSequence().Wait(0.25f).Then(inner).Then(Tweens::MoveY(t, 1, 0.5f));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.25f);
  inner.Wait(5);  // its length is already on the outer timeline
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "placed in another"));
  EXPECT_FLOAT_EQ(inner.Duration(), 0.5f);
  Frames(1);
  outer.Then(Tweens::Scale(t, 3.0f, 0.1f)).Wait(1);
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "once it has started"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.25f);
  outer.Then(outer);  // not even into itself
  // Frame 45 is 0.75 s, when the inner sequence ends; frame 75 is 1.25 s, the end of the outer
  // one.
  Frames(44);
  EXPECT_NEAR(t->Position().x, 1.0f, 1e-6f);
  EXPECT_EQ(innerCalls, 1);
  Frames(30);
  EXPECT_NEAR(t->Position().y, 1.0f, 1e-6f);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive()) << "placed tweens end with their sequence";
}

TEST_F(SequenceTest, CallsMayKillOrCompleteTheirOwnSequence) {
  Transform* t = NewTransform();
  int late = 0, endCalls = 0, ends = 0;
  Sequence killed = Tweens::NewSequence()
                        .Then(Tweens::MoveX(t, 1, 0.25f))
                        .ThenCall([] { Tweens::KillEverything(); })
                        .Then(Tweens::MoveY(t, 1, 0.25f))
                        .ThenCall([&] { ++late; });
  Frames(30);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FLOAT_EQ(t->Position().y, 0.0f);
  EXPECT_EQ(late, 0);

  // Declared before it is assigned because the call captures the variable by reference; by the
  // time the call runs, it holds the finished handle.
  Sequence hurried;
  hurried = Tweens::NewSequence()
                .ThenCall([&] { hurried.Complete(); })
                .Then(Tweens::Scale(t, 2.0f, 5))
                .ThenCall([&] { ++endCalls; })
                .OnComplete([&] { ++ends; });
  // The first call completes the sequence from inside, so the 5 s scale jumps to its end within
  // this one frame. The end call and OnComplete must still run once each, not again when the outer
  // pass resumes.
  Frames(1);
  EXPECT_FALSE(hurried.IsActive());
  ExpectNear(t->LocalScale(), {2, 2, 2});
  EXPECT_EQ(endCalls, 1);
  EXPECT_EQ(ends, 1);

  int only = 0;
  Tweens::NewSequence().ThenCall([&] { ++only; });
  Frames(3);
  EXPECT_EQ(only, 1) << "an empty timeline ends at once, calls included";
}

TEST_F(SequenceTest, ADestroyedTargetDropsOutAndTheTimelinePlaysOn) {
  GameObject* doomed = GameObject::Create("doomed");
  Transform* b = NewTransform();
  int calls = 0;
  Sequence s = Tweens::NewSequence()
                   .Then(Tweens::MoveX(doomed->transform(), 1, 1))
                   .Alongside(Tweens::MoveX(b, 1, 1))
                   .Then(Tweens::Scale(doomed->transform(), 2.0f, 0.5f))
                   .ThenCall([&] { ++calls; });
  // The target is destroyed after 20 of 90 frames, while its move is running and its scale is
  // still to come. Each of the two gives a warning, and the remaining time is kept, so the final
  // call is still made.
  Frames(20);
  Object::Destroy(doomed);
  Frames(80);
  EXPECT_FALSE(s.IsActive());
  EXPECT_NEAR(b->Position().x, 1.0f, 1e-6f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Log::Count("target of a tween was destroyed"), 2);
}
