/*
 * Runs single tweens through the real frame loop and checks what they write, when their callbacks
 * fire and when they die. Durations are in seconds and a frame is 1/60 s, so a 0.5 s tween ends on
 * its 30th frame. Handles can outlive their tweens, and several tests depend on a handle reporting
 * that its tween has ended. Where a test repeats its body for several settings, it resets the
 * application first so that no tween carries over.
 */
#include <cmath>
#include <stdexcept>
#include <vector>

#include "TweenTestSupport.h"

using namespace Engine;

TEST_F(TweenTest, MoveFollowsTheDefaultEaseAndEndsOnTime) {
  Transform* t = NewTransform({1, 0, 0});
  int completes = 0, kills = 0, updates = 0;
  Tween tw = Tweens::Move(t, {5, 2, 0}, 1.0f)
                 .OnUpdate([&] { ++updates; })
                 .OnComplete([&] { ++completes; })
                 .OnKill([&] {
                   EXPECT_EQ(completes, 1) << "OnKill comes after OnComplete";
                   ++kills;
                 });
  Frames(30);
  // The default ease gives 1 - 0.5 x 0.5 = 0.75 half-way, so the expected point is (1, 0, 0) + (3,
  // 1.5, 0) = (4, 1.5, 0).
  ExpectNear(t->Position(), Vector3(1, 0, 0) + Vector3(4, 2, 0) * 0.75f, 1e-3f);  // out-quad at 0.5
  EXPECT_TRUE(tw.IsActive());
  Frames(30);
  ExpectNear(t->Position(), {5, 2, 0});
  EXPECT_FALSE(tw.IsActive()) << "a 1 s tween ends on the 60th frame";
  // One update per frame, the final frame included.
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, MoveVariantsWriteTheirOwnSpaceAndAxes) {
  Transform* parent = NewTransform({10, 0, 0});
  Transform* local = NewTransform({1, 1, 0}, parent);
  Transform* world = NewTransform({1, 1, 0}, parent);
  Transform* xOnly = NewTransform({0, 0, 0});
  Transform* yOnly = NewTransform({0, 0, 0});
  // Both children start at the same place under a parent at x = 10. The local move ends at world x
  // = 12, the world move at world x = 2, so mixing up the two spaces would show.
  Tweens::MoveLocal(local, {2, 2, 0}, 0.5f);
  Tweens::Move(world, {2, 2, 0}, 0.5f);
  Tweens::MoveX(xOnly, 4, 0.5f);
  Tweens::MoveLocalY(yOnly, -3, 0.5f).WithRelative();
  // Another mover of the free axis is not undone by the one-axis tween.
  Tweens::MoveY(xOnly, 7, 0.5f);
  Frames(30);
  ExpectNear(local->LocalPosition(), {2, 2, 0});
  ExpectNear(world->Position(), {2, 2, 0});
  ExpectNear(xOnly->Position(), {4, 7, 0});
  ExpectNear(yOnly->LocalPosition(), {0, -3, 0});
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
  Transform* t = NewTransform({0, 0, 0});
  Tween tw = Tweens::Move(t, {4, 0, 0}, 0.5f).WithDelay(0.5f).WithEase(Ease::Linear);
  Frames(15);
  EXPECT_FLOAT_EQ(t->Position().x, 0.0f) << "nothing moves during the delay";
  // Moves the target while the delay is still running. A start value read at creation would ignore
  // this and give 2 instead of 3 at the next check.
  t->SetPosition({2, 0, 0});
  Frames(30);  // the rest of the delay, then half the run from where it was moved to
  EXPECT_NEAR(t->Position().x, 3.0f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(t->Position().x, 4.0f, 1e-4f);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
  struct Case {
    float from, to, turn;
    bool local;
  };
  // 350 to 10 goes forward by 20 rather than back by 340, and 0 to 270 goes back by 90. 30 to 200
  // is 170, still under half a turn, so it goes straight there.
  const Case cases[] = {
      {350, 10, 20, false}, {10, 350, -20, false}, {0, 270, -90, false}, {-170, 170, -20, false},
      {350, 10, 20, true},  {30, 200, 170, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << (c.local ? " local" : " world"));
    Application::ResetForTests();
    Transform* parent = NewTransform();
    // The tilted parent makes local and world angles differ by 45 degrees, so a tween working in
    // the wrong space fails.
    parent->SetRotation(Quaternion::Euler(0, 0, 45));
    Transform* t = NewTransform({}, parent);
    auto angle = [&] { return c.local ? t->LocalRotation().ZAngle() : t->Rotation().ZAngle(); };
    if (c.local) t->SetLocalRotation(Quaternion::Euler(0, 0, c.from));
    else t->SetRotation(Quaternion::Euler(0, 0, c.from));
    (c.local ? Tweens::RotateLocalZ(t, c.to, 1) : Tweens::RotateZ(t, c.to, 1)).WithEase(Ease::Linear);
    // The end angle is the same whichever way the turn goes, so only checking each frame can tell
    // the short way from the long one.
    for (int f = 1; f <= 60; ++f) {
      Frames(1);
      float expected = c.from + c.turn * static_cast<float>(f) / 60.0f;
      // DeltaAngle ignores whole turns: an expected 370 and a measured 10 count as equal.
      ASSERT_NEAR(Mathf::DeltaAngle(expected, angle()), 0.0f, 0.05f) << "frame " << f;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(c.to, angle()), 0.0f, 1e-3f);
  }
}

TEST_F(TweenTest, RelativeRotationTurnsTheFullAmountAndKeepsAFlip) {
  Transform* t = NewTransform();
  t->SetRotation(Quaternion::Euler(0, 180, 30));  // mirrored sprite
  float start = t->Rotation().ZAngle();
  // By the shortest way 720 degrees would be no turn at all. A relative rotation keeps the full
  // amount, so a quarter of the time gives 180 degrees.
  Tweens::RotateZ(t, 720, 1).WithRelative().WithEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(Mathf::DeltaAngle(start + 180, t->Rotation().ZAngle()), 0.0f, 0.05f) << "a quarter of two turns";
  Frames(45);
  EXPECT_NEAR(Mathf::DeltaAngle(start, t->Rotation().ZAngle()), 0.0f, 0.05f);
  // The half turn about y points forward to -z. Rebuilding the rotation from the z angle alone
  // would lose it.
  EXPECT_NEAR((t->Rotation() * Vector3::forward()).z, -1.0f, 1e-4f) << "still mirrored";
}

TEST_F(TweenTest, ScaleUniformAndVector) {
  Transform* a = NewTransform();
  Transform* b = NewTransform();
  // The single number applies to all three axes, while the vector form below takes z down to 0 on
  // its own.
  Tweens::Scale(a, 2.0f, 0.25f);
  Tweens::Scale(b, Vector3(0.9f, 0.9f, 0), 0.25f).WithEase(Ease::InBack);
  Frames(15);
  ExpectNear(a->LocalScale(), {2, 2, 2});
  ExpectNear(b->LocalScale(), {0.9f, 0.9f, 0});
}

TEST_F(TweenTest, EaseCurvesAndBuiltInEasesReplaceEachOther) {
  Transform* t = NewTransform();
  Tween tw = Tweens::MoveX(t, 2, 1).WithEaseCurve([](float u) { return u * u * u; });
  Frames(30);
  EXPECT_NEAR(t->Position().x, 2 * 0.125f, 1e-3f);
  // Replacing the ease in mid-run keeps the elapsed time. At 0.75 the linear ease gives 2 x 0.75 =
  // 1.5, where the cube would give about 0.84.
  tw.WithEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(t->Position().x, 1.5f, 1e-3f);
}

TEST_F(TweenTest, PunchSwingsAndSettlesWhereItStarted) {
  for (float elasticity : {0.0f, 1.0f}) {
    SCOPED_TRACE(elasticity);
    Application::ResetForTests();
    Transform* t = NewTransform();
    t->SetLocalScale({2, 2, 1});
    Tween tw = Tweens::ScalePunch(t, {0.5f, 0.5f, 0}, 0.5f, 4, elasticity);
    // Start values beyond the expected range, so the first frame replaces both.
    float highest = 0, lowest = 10;
    int frames = 0;
    // The limit of 100 keeps a tween that does not end from hanging the test; the count is checked
    // against 30 afterwards.
    while (tw.IsActive() && frames < 100) {
      Frames(1);
      ++frames;
      highest = std::fmax(highest, t->LocalScale().x);
      lowest = std::fmin(lowest, t->LocalScale().x);
      // The punch has no z part, so z must not move on any frame.
      EXPECT_FLOAT_EQ(t->LocalScale().z, 1.0f);
    }
    EXPECT_EQ(frames, 30);
    EXPECT_GT(highest, 2.4f) << "the first swing reaches most of the punch";
    // The scale starts at 2 and the punch is 0.5, which makes 2.5 the furthest point allowed.
    EXPECT_LE(highest, 2.5f + 1e-4f);
    if (elasticity == 0.0f) EXPECT_GE(lowest, 2.0f - 1e-4f) << "no swing past the start";
    else EXPECT_LT(lowest, 1.9f) << "elastic swings go past the start";
    // The tolerance is much tighter than the default because the end must restore the start, not
    // merely come near it.
    ExpectNear(t->LocalScale(), {2, 2, 1}, 1e-6f);
  }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturns) {
  const Vector3 start(2, 3, 0.5f);
  for (bool fadeOut : {true, false}) {
    SCOPED_TRACE(fadeOut);
    Application::ResetForTests();
    Transform* t = NewTransform(start);
    int updates = 0;
    Tween tw = Tweens::PositionShake(t, 1.0f, 0.5f, 20, 45, false, fadeOut).OnUpdate([&] { ++updates; });
    float farthest = 0, lateFarthest = 0;
    for (int f = 1; f <= 60; ++f) {
      Frames(1);
      Vector3 p = t->LocalPosition();
      float d = Vector3::Distance(p, start);
      EXPECT_LE(d, 0.5f + 1e-4f);
      EXPECT_FLOAT_EQ(p.z, start.z) << "shakes stay in the xy plane";
      farthest = std::fmax(farthest, d);
      // The last ten frames tell a fading shake from a steady one; over the whole run both reach
      // far out.
      if (f > 50) lateFarthest = std::fmax(lateFarthest, d);
    }
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(updates, 60);
    EXPECT_GT(farthest, 0.3f);
    if (fadeOut) EXPECT_LT(lateFarthest, 0.16f);
    else EXPECT_GT(lateFarthest, 0.2f);
    // Even a shake that does not fade has to end on its starting point.
    ExpectNear(t->LocalPosition(), start, 1e-6f);
  }
}

TEST_F(TweenTest, ShakesDrawFromTheEngineRandom) {
  auto path = [&](uint64_t seed, bool snapping) {
    Application::ResetForTests();
    // Seeding follows the reset, directly before the shake is made, so nothing else draws from the
    // generator in between.
    Random::InitState(seed);
    Transform* t = NewTransform();
    Tweens::PositionShake(t, 0.5f, Vector2(3, 0.25f), 12, 90, snapping, false);
    std::vector<float> xs;
    for (int f = 0; f < 30; ++f) {
      Frames(1);
      xs.push_back(t->LocalPosition().x);
    }
    return xs;
  };
  // The same seed must give the same path to the last bit, hence exact comparison of floats.
  EXPECT_EQ(path(1, false), path(1, false));
  EXPECT_NE(path(1, false), path(2, false));
  for (float x : path(1, true)) EXPECT_EQ(x, std::round(x)) << "snapped to whole units";
}

TEST_F(TweenTest, LoopsRestartPingPongAndForever) {
  Transform* restart = NewTransform();
  Transform* pingPong = NewTransform();
  Transform* forever = NewTransform();
  Tween r = Tweens::MoveX(restart, 1, 0.5f).WithEase(Ease::Linear).WithLoops(2);
  Tween p = Tweens::MoveX(pingPong, 1, 0.5f).WithEase(Ease::Linear).WithLoops(2, LoopMode::PingPong);
  Tween f = Tweens::MoveX(forever, 1, 0.5f).WithEase(Ease::Linear).WithLoops(-1, LoopMode::PingPong);
  // 45 frames are one and a half passes. The restarted tween is half-way out again and the
  // ping-pong one half-way back.
  Frames(45);
  EXPECT_NEAR(restart->Position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(pingPong->Position().x, 0.5f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(restart->Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(pingPong->Position().x, 0.0f, 1e-4f) << "an even count of ping-pong passes ends at the start";
  EXPECT_FALSE(r.IsActive());
  EXPECT_FALSE(p.IsActive());
  // Together with the 60 frames before, this makes 1875 frames, or 62.5 passes of 30. Pass 63 runs
  // forward, so x is 0.5.
  Frames(60 * 30 + 15);  // half a minute later, a quarter into a pass
  EXPECT_TRUE(f.IsActive());
  EXPECT_NEAR(forever->Position().x, 0.5f, 1e-3f);
  // An endless loop has no last pass to jump to, so completing needs a rule of its own: it ends
  // where a forward pass ends.
  f.Complete();
  EXPECT_NEAR(forever->Position().x, 1.0f, 1e-6f) << "completing an endless loop ends a forward pass";
  EXPECT_FALSE(f.IsActive());
}

TEST_F(TweenTest, ColourLoopsBackAndForthForever) {
  Color colour = Color::white();
  GameObject* owner = GameObject::Create("skin");
  // The tween reaches the colour only through the two functions. The owner is what lets HasTweens
  // and KillTarget find it.
  Tween tw = Tweens::Tint([&] { return colour; }, [&](Color c) { colour = c; }, Color(1, 0.65f, 0.65f, 1), 0.5f,
                          owner)
                 .WithLoops(-1, LoopMode::PingPong)
                 .WithEase(Ease::Linear);
  // Frame 30 is the turn, where the colour must equal the target exactly; frame 60 is back at the
  // start.
  Frames(30);
  EXPECT_EQ(colour, Color(1, 0.65f, 0.65f, 1));
  Frames(30);
  EXPECT_EQ(colour, Color::white());
  EXPECT_TRUE(Tweens::HasTweens(owner));
  EXPECT_EQ(Tweens::KillTarget(owner), 1);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(Tweens::HasTweens(owner));
}

TEST_F(TweenTest, AlphaLeavesTheColourToOthers) {
  Color colour(1, 1, 1, 1);
  auto get = [&] { return colour; };
  auto set = [&](Color c) { colour = c; };
  // The tint writes an alpha of 1 on each frame. The alpha tween then reads that colour back and
  // replaces only its alpha, so red and blue keep the tint's values while alpha reaches 0.5.
  Tweens::Tint(get, set, Color(0, 0, 1, 1), 1.0f).WithEase(Ease::Linear);
  Tweens::Alpha(get, set, 0.0f, 1.0f).WithEase(Ease::Linear);  // made later: writes after the tint
  Frames(30);
  EXPECT_NEAR(colour.r, 0.5f, 1e-3f);
  EXPECT_NEAR(colour.b, 1.0f, 1e-6f);
  EXPECT_NEAR(colour.a, 0.5f, 1e-3f);
}

TEST_F(TweenTest, GenericValuesRelativeAndSnapped) {
  float volume = 1.0f;
  Vector2 anchor(3, 4);
  // Relative means the end is start plus value: 1 + (-1) = 0.
  Tweens::Value<float>([&] { return volume; }, [&](float v) { volume = v; }, -1.0f, 0.5f).WithRelative();
  Tween snapped = Tweens::Value<Vector2>([&] { return anchor; }, [&](Vector2 v) { anchor = v; }, Vector2(0, 0.55f),
                                         1.0f)
                      .WithEase(Ease::OutElastic)
                      .WithSnapping();
  Frames(30);
  EXPECT_NEAR(volume, 0.0f, 1e-6f);
  EXPECT_EQ(anchor.x, std::round(anchor.x));
  // Snapping is turned off before completing; with it on, the end value 0.55 would be rounded to a
  // whole number.
  snapped.WithSnapping(false).Complete();
  EXPECT_EQ(anchor, Vector2(0, 0.55f));
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    Application::ResetForTests();
    Transform* a = NewTransform();
    Transform* other = NewTransform();
    int completes = 0, kills = 0;
    Tween byHandle = Tweens::Move(a, {4, 0, 0}, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // This tween is still in its 2 s delay when it is killed, so the test covers one that has not
    // started beside one that is half-way.
    Tweens::Scale(a, 3.0f, 1).WithDelay(2).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Tween untouched = Tweens::Move(other, {1, 1, 0}, 1);
    Frames(30);
    Vector3 midway = a->Position();
    byHandle.Kill(complete);
    // The count covers only tweens that are still alive, so just the delayed one is left.
    EXPECT_EQ(Tweens::KillTarget(a, complete), 1) << "the handle's tween is gone already";
    EXPECT_FALSE(Tweens::HasTweens(a));
    EXPECT_TRUE(untouched.IsActive());
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(completes, complete ? 2 : 0);
    if (complete) {
      ExpectNear(a->Position(), {4, 0, 0});
      ExpectNear(a->LocalScale(), {3, 3, 3});  // a tween still in its delay completes too
    } else {
      ExpectNear(a->Position(), midway);
      ExpectNear(a->LocalScale(), {1, 1, 1});
    }
    // Runs well past the end of the killed move, to show that no callback fires a second time.
    Frames(90);
    EXPECT_EQ(kills, 2) << "each dies once";
  }
}

TEST_F(TweenTest, KillEverythingFromInsideACallback) {
  Transform* t = NewTransform();
  int kills = 0, lateUpdates = 0;
  Tween late;
  Tween first = Tweens::MoveX(t, 5, 1).OnKill([&] { ++kills; });
  Tween killer = Tweens::MoveY(t, 5, 1).OnKill([&] { ++kills; });
  Tween last = Tweens::Scale(t, 2.0f, 1).OnKill([&] { ++kills; });
  // Set after all three exist. The killer is the middle one, so the pass is interrupted with one
  // tween already updated and one still waiting.
  killer.OnUpdate([&] {
    // The count includes the tween whose callback is running. The one made on the next line comes
    // after the kill and survives it.
    EXPECT_EQ(Tweens::KillEverything(), 3);
    late = Tweens::Move(t, {9, 9, 0}, 0.1f).OnUpdate([&] { ++lateUpdates; });
  });
  Frames(1);
  EXPECT_EQ(kills, 3);
  EXPECT_FALSE(first.IsActive() || killer.IsActive() || last.IsActive());
  EXPECT_TRUE(late.IsActive());
  EXPECT_EQ(lateUpdates, 0) << "a tween made during the pass starts on the next";
  // 0.1 s is 6 frames, counted from the frame after the one that made it.
  Frames(6);
  ExpectNear(t->Position(), {9, 9, 0});
  EXPECT_EQ(Tweens::LiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayChainKillThemselvesAndThrow) {
  Transform* t = NewTransform();
  int secondDone = 0, afterThrow = 0;
  // The second move is made while the first is finishing, on the same axis of the same transform.
  // It must start from 1 and not be ended along with the first.
  Tweens::MoveX(t, 1, 0.1f).OnComplete([&] {
    Tweens::MoveX(t, 2, 0.1f).OnComplete([&] { ++secondDone; });
  });
  // Declared on its own so that the callback can capture the handle by reference and find it
  // filled in when it runs.
  Tween selfKiller;
  selfKiller = Tweens::MoveY(t, 1, 1).OnUpdate([&] { selfKiller.Kill(true); });
  Tweens::Scale(t, 2.0f, 0.1f).OnStart([] { throw std::runtime_error("broken start"); }).OnComplete([&] {
    ++afterThrow;
  });
  // Two chained moves of 6 frames each fit well within 20.
  Frames(20);
  EXPECT_EQ(secondDone, 1);
  EXPECT_NEAR(t->Position().x, 2, 1e-4f);
  EXPECT_NEAR(t->Position().y, 1, 1e-4f);
  EXPECT_EQ(afterThrow, 1) << "a throwing callback is logged and the tween goes on";
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "broken start"));
}

TEST_F(TweenTest, DestroyedTargetsKillTheirTweensWithAWarning) {
  GameObject* mover = GameObject::Create("mover");
  GameObject* owner = GameObject::Create("owner");
  float value = 0;
  int sets = 0, kills = 0, calls = 0;
  Tween move = Tweens::Move(mover->transform(), {3, 0, 0}, 1).OnKill([&] { ++kills; });
  Tween delayedMove = Tweens::Move(mover->transform(), {3, 0, 0}, 1).WithDelay(2);
  Tweens::Value<float>([&] { return value; }, [&](float v) { value = v, ++sets; }, 1.0f, 1, owner);
  Tweens::CallAfter(0.5f, [&] { ++calls; }).WithTarget(owner);
  Frames(10);
  Object::Destroy(mover);
  Object::Destroy(owner);
  Frames(1);  // destroys run at the end of the frame; the tweens still ran in it
  // Counted after the frame in which the destroys take effect, since the setter may still run in
  // that one.
  int setsBefore = sets;
  // Long enough to pass both the 0.5 s call and the 2 s delay, so anything left alive would have
  // acted by now.
  Frames(150);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(delayedMove.IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(sets, setsBefore) << "the setter never runs for a destroyed owner";
  EXPECT_EQ(calls, 0);
  // Four tweens lost their target: both moves, the value and the delayed call. Only the first move
  // has an OnKill, which is why kills is 1.
  EXPECT_EQ(Log::Count("target of a tween was destroyed"), 4);
  EXPECT_EQ(Tweens::LiveCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStandsStill) {
  Transform* scaled = NewTransform();
  Transform* unscaled = NewTransform();
  int called = 0;
  Tweens::MoveX(scaled, 1, 0.5f);
  Tweens::MoveX(unscaled, 1, 0.5f).WithUnscaledTime();
  // The last argument puts the delayed call on unscaled time too.
  Tweens::CallAfter(0.25f, [&] { ++called; }, true);
  Time::timeScale = 0;
  Frames(30);
  EXPECT_FLOAT_EQ(scaled->Position().x, 0.0f);
  EXPECT_NEAR(unscaled->Position().x, 1.0f, 1e-4f);
  EXPECT_EQ(called, 1);
  Time::timeScale = 1;
  // The scaled tween lost nothing to the stop and still needs its full 30 frames.
  Frames(30);
  EXPECT_NEAR(scaled->Position().x, 1.0f, 1e-4f);
}

TEST_F(TweenTest, PauseAndResume) {
  Transform* t = NewTransform();
  Transform* u = NewTransform();
  Tween tw = Tweens::MoveX(t, 1, 1).WithEase(Ease::Linear);
  Tweens::MoveX(u, 1, 1).WithEase(Ease::Linear);
  Frames(30);
  tw.Pause();
  // One tween is paused through its handle and the other through its target; both ways must act
  // alike.
  EXPECT_EQ(Tweens::PauseTarget(u), 1);
  // A paused tween is still alive: IsActive stays true and only IsPlaying turns false.
  EXPECT_TRUE(tw.IsActive());
  EXPECT_FALSE(tw.IsPlaying());
  // The paused 30 frames must not count, so the last half of the run is still ahead after
  // resuming.
  Frames(30);
  EXPECT_NEAR(t->Position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(u->Position().x, 0.5f, 1e-3f);
  tw.Resume();
  Tweens::ResumeTarget(u);
  EXPECT_TRUE(tw.IsPlaying());
  Frames(30);
  EXPECT_NEAR(t->Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(u->Position().x, 1.0f, 1e-4f);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, DelayedCalls) {
  std::vector<int> fired;
  Tweens::CallAfter(0.5f, [&] { fired.push_back(Time::frameCount); });
  Tween cancelled = Tweens::CallAfter(0.5f, [&] { fired.push_back(-1); });
  Tween hurried = Tweens::CallAfter(5.0f, [&] { fired.push_back(-2); });
  cancelled.Kill();
  hurried.Complete();
  EXPECT_EQ(fired, std::vector<int>{-2}) << "completing makes the call at once";
  Frames(60);
  // The hurried call is not repeated, the cancelled one is absent, and the 0.5 s call comes on
  // frame 30.
  EXPECT_EQ(fired, (std::vector<int>{-2, 30}));
}

TEST_F(TweenTest, StaleHandlesDoNothing) {
  Transform* t = NewTransform();
  Tween old = Tweens::MoveX(t, 1, 0.1f);
  Frames(10);
  ASSERT_FALSE(old.IsActive());
  Tween fresh = Tweens::MoveY(t, 1, 1).WithEase(Ease::Linear);  // may reuse the old slot
  old.Kill();
  old.Pause();
  // If the old handle reached the tween now in its slot, that tween would gain five loops, another
  // ease and a callback that fails the test.
  old.WithLoops(5).WithEase(Ease::OutBounce).OnComplete([] { FAIL(); });
  EXPECT_FALSE(old.IsPlaying());
  EXPECT_EQ(old.Duration(), 0.0f);
  // A default handle refers to no tween and accepts calls in the same way as a stale one.
  Tween inert;
  inert.Kill(true);
  EXPECT_FALSE(inert.IsActive());
  // A null transform gives back an inactive handle and a warning, so chained settings on the
  // result do nothing.
  EXPECT_FALSE(Tweens::Move(nullptr, {1, 1, 0}, 1).IsActive());
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no transform"));
  EXPECT_TRUE(fresh.IsPlaying());
  Frames(30);
  // Half-way at linear speed shows that none of the calls on the old handle touched this tween.
  EXPECT_NEAR(t->Position().y, 0.5f, 1e-3f);
  Application::ResetForTests();
  EXPECT_FALSE(fresh.IsActive()) << "the test reset forgets every tween";
  EXPECT_EQ(Tweens::LiveCount(), 0);
}
