/*
 * Checks how the animator handles triggers, bools, exit times, events, odd speeds and resets,
 * using a small head whose mouth moves in 1 s clips. SetUp builds a new head for each test; the
 * test then sets parameters, steps whole frames and reads the state, the mouth's scale and the
 * events heard. The frame counts assume 60 frames a second, so a clip at speed 1 is over after 60,
 * and most waits add a few frames for the transitions.
 */
#include <limits>

#include "engine/anim/Anim.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {
// Hears the mouth's events, as the face controller would.
struct Face : Behaviour {
  // Kept in order with their arguments, so a test sees a missing, doubled or wrong event alike.
  std::vector<int> speakEnds;
  int eats = 0;
  void OnSpeakEnd(int type) { speakEnds.push_back(type); }
  void OnEatEnd() { ++eats; }
};

// A head like the character's: a mouth that opens for speech, eating and death.
std::shared_ptr<AnimatorController> HeadController() {
  auto mouthClip = [](const char* name, int arg) {
    auto c = AnimationClip::Create(name, 1.0f);
    c->SetScale("Mouth", {}, AnimationCurve::Points({{0, 1}, {0.5f, 2}, {1, 1}}));
    // The event sits at the very end of the clip, the same moment the exit time leaves the state,
    // so leaving must not swallow it.
    c->AddEvent(1.0f, "OnSpeakEnd", arg);
    return c;
  };
  auto idle = AnimationClip::Create("Idle", 1.0f, true);
  // Holds the mouth at 1, so a return to Idle also shows as a closed mouth.
  idle->SetScale("Mouth", {}, AnimationCurve::Constant(0, 1, 1));
  auto eat = AnimationClip::Create("Eat", 1.0f);
  eat->AddEvent(1.0f, "OnEatEnd");
  auto c = AnimatorController::Create();
  c->AddTrigger("Speak 1").AddTrigger("Speak 2").AddTrigger("OpenMouthEating").AddTrigger("Die").AddBool("Angry");
  c->AddState("Idle", idle);
  c->AddState("Speak 1", mouthClip("Speak1", 1));
  c->AddState("Speak 2", mouthClip("Speak2", 2));
  c->AddState("Eating", eat);
  // Has no clip and no transition of its own; only the any-state transitions lead out of it.
  c->AddState("Dead");
  c->AddState("Frown");
  c->AddAnyStateTransition("Dead").If("Die");
  // ToSelf lets a new trigger restart the speech already playing.
  c->AddAnyStateTransition("Speak 1").If("Speak 1").ToSelf();
  c->AddAnyStateTransition("Speak 2").If("Speak 2").ToSelf();
  // Eating can be entered only from Idle, which is why its trigger has to wait while the head
  // speaks.
  c->AddTransition("Idle", "Eating").If("OpenMouthEating");
  c->AddTransition("Idle", "Frown").If("Angry");
  c->AddTransition("Frown", "Idle").IfNot("Angry");
  for (const char* s : {"Speak 1", "Speak 2", "Eating"}) c->AddTransition(s, "Idle").ExitTime(1);
  return c;
}

class AnimatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AnimationEvents::Register<Face>("OnSpeakEnd", &Face::OnSpeakEnd);
    AnimationEvents::Register<Face>("OnEatEnd", &Face::OnEatEnd);
    head = GameObject::Create("Head");
    // The name has to match the "Mouth" path in the clips, which is looked up below the animator's
    // object.
    mouth = GameObject::Create("Mouth", head->transform());
    face = head->AddComponent<Face>();
    anim = head->AddComponent<Animator>();
    anim->SetController(HeadController());
  }
  float MouthY() const { return mouth->transform()->LocalScale().y; }
  GameObject* head = nullptr;
  GameObject* mouth = nullptr;
  Face* face = nullptr;
  Animator* anim = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, TriggerStartsSpeechWhoseLengthFollowsSpeedThenReturnsToIdle) {
  Frames(3);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  // A 0.5 s voice line: speed 1 / 0.5 makes the 1 s mouth clip last 30 frames.
  anim->SetTrigger("Speak 1");
  anim->speed = 1.0f / 0.5f;
  // 15 frames at speed 2 are 15 / 60 * 2 = 0.5 s of the clip, the peak of the curve.
  Frames(15);
  EXPECT_EQ(anim->CurrentStateName(), "Speak 1");
  EXPECT_NEAR(MouthY(), 2.0f, 0.05f);  // the middle of the clip, mouth wide open
  // Frame 28 is at about 0.93 s of the clip, just short of the event; the 4 frames after that
  // carry it past the end.
  Frames(13);
  EXPECT_EQ(anim->CurrentStateName(), "Speak 1");
  EXPECT_TRUE(face->speakEnds.empty());
  Frames(4);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_EQ(face->speakEnds, std::vector<int>{1});  // once, with its argument
  Frames(60);
  EXPECT_EQ(face->speakEnds.size(), 1u);  // the trigger was used up
  EXPECT_FLOAT_EQ(MouthY(), 1.0f);

  // A new line while speaking starts the mouth over.
  anim->speed = 1;
  anim->SetTrigger("Speak 2");
  Frames(30);
  anim->SetTrigger("Speak 2");
  Frames(1);
  // Half a second in before the second trigger, so a time under 0.05 s, or 3 frames, proves a
  // restart.
  EXPECT_LT(anim->StateTime(), 0.05f);
  Frames(61);
  // The first Speak 2 was cut off halfway and never reached its event, so 2 is heard only once.
  EXPECT_EQ(face->speakEnds, (std::vector<int>{1, 2}));
}

TEST_F(AnimatorTest, TriggersWaitUntilATransitionUsesThemUnlessReset) {
  anim->SetTrigger("Speak 1");
  Frames(1);
  anim->SetTrigger("OpenMouthEating");  // no transition leaves Speak 1 on it: it waits
  // Speech ends after about 60 frames; the waiting trigger then takes Idle to Eating within the
  // few left over.
  Frames(65);
  EXPECT_EQ(anim->CurrentStateName(), "Eating");
  Frames(65);
  EXPECT_EQ(face->eats, 1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  anim->SetTrigger("Speak 1");
  Frames(1);
  anim->SetTrigger("OpenMouthEating");
  anim->ResetTrigger("OpenMouthEating");
  // Long enough for the speech and a whole meal after it, so a trigger that had survived the reset
  // would show in eats.
  Frames(130);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_EQ(face->eats, 1);
}

TEST_F(AnimatorTest, BoolsAnyStateAndPlay) {
  anim->SetBool("Angry", true);
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Frown");
  EXPECT_TRUE(anim->GetBool("Angry"));
  anim->SetBool("Angry", false);
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  anim->Play("Eating", 0.5f);
  // Play takes effect at once, with no frame in between, and starts at half the clip.
  EXPECT_EQ(anim->CurrentStateName(), "Eating");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.5f);
  anim->SetTrigger("Die");  // from any state, even mid-clip
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Dead");
  Frames(120);
  // Death came at the middle of the clip, so the event at its end must never fire, however long
  // the wait.
  EXPECT_EQ(face->eats, 0);
  EXPECT_EQ(anim->CurrentStateName(), "Dead");

  anim->Play("Nowhere");
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no state named 'Nowhere'"));
  EXPECT_EQ(anim->CurrentStateName(), "Dead");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnce) {
  for (int i = 0; i < 3; ++i) anim->SetTrigger("Speak 3");
  anim->SetBool("Die", true);
  EXPECT_EQ(Log::Count("has no parameter 'Speak 3'"), 1);
  EXPECT_EQ(Log::Count("another type named 'Die'"), 1);
  // Die is a trigger, so SetBool must leave it alone; had it been set, this frame would lead to
  // Dead.
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, SwitchingTheComponentOffFreezesSwitchingTheObjectOffStartsOver) {
  anim->SetTrigger("Speak 1");
  Frames(20);
  const float t = anim->StateTime();
  anim->SetEnabled(false);
  Frames(30);
  EXPECT_FLOAT_EQ(anim->StateTime(), t);
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Speak 1");
  EXPECT_GT(anim->StateTime(), t);

  anim->SetBool("Angry", true);
  head->SetActive(false);
  head->SetActive(true);
  // Turning the object off and on resets both state and parameters, with no frame needed.
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_FALSE(anim->GetBool("Angry"));
  // An Angry left set would lead to Frown in this frame.
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");

  // Rebind and a zero step put the first pose back, as a reset does.
  anim->SetTrigger("Speak 1");
  Frames(20);
  anim->Rebind();
  // A zero step writes the pose without moving time. The mouth was partly open after 20 frames, so
  // a scale of 1 shows that the pose was really written.
  anim->Evaluate(0);
  EXPECT_FLOAT_EQ(MouthY(), 1.0f);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExtremeSpeedsNeitherHangNorSkipTheEvent) {
  // A clip of zero length asks for speed 1 / 0: the mouth plays through at once.
  anim->SetTrigger("Speak 1");
  // Float division by zero gives infinity here, so the clip's end is passed in a single step.
  anim->speed = 1.0f / 0.0f;
  Frames(1);
  EXPECT_EQ(face->speakEnds, std::vector<int>{1});
  Frames(2);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_TRUE(std::isfinite(MouthY()));

  anim->speed = 0;  // frozen
  anim->SetTrigger("Speak 1");
  // Two clip lengths: at speed 0 the trigger still changes the state, but the clip's time stands
  // still.
  Frames(120);
  EXPECT_EQ(anim->CurrentStateName(), "Speak 1");
  // NaN must count as no movement; added to the state's time, it would spoil that time for good.
  anim->speed = std::numeric_limits<float>::quiet_NaN();
  Frames(5);
  EXPECT_EQ(anim->CurrentStateName(), "Speak 1");
  EXPECT_EQ(face->speakEnds.size(), 1u);
}

TEST_F(AnimatorTest, EventReachesTypeInstanceAndReceiverHandlersOnce) {
  struct Listener : Behaviour, AnimationEventReceiver {
    std::vector<std::string> names;
    void OnAnimationEvent(const std::string& name, int) override { names.push_back(name); }
  };
  auto* listener = head->AddComponent<Listener>();
  std::vector<int> instanceArgs;
  // Tied to this one listener, unlike the handlers SetUp registers for the whole type.
  AnimationEvents::Register(listener, "OnSpeakEnd", [&](int a) { instanceArgs.push_back(a); });
  anim->SetTrigger("Speak 2");
  Frames(62);
  EXPECT_EQ(face->speakEnds, std::vector<int>{2});
  EXPECT_EQ(instanceArgs, std::vector<int>{2});
  EXPECT_EQ(listener->names, std::vector<std::string>{"OnSpeakEnd"});

  // Instance handlers go with their component.
  Object::DestroyImmediate(listener);
  anim->SetTrigger("Speak 2");
  Frames(62);
  // Still one call for the destroyed listener, while the face, registered by type, hears its
  // second.
  EXPECT_EQ(instanceArgs.size(), 1u);
  EXPECT_EQ(face->speakEnds.size(), 2u);

  // An event nobody hears is reported once.
  Object::DestroyImmediate(face);
  anim->SetTrigger("Speak 2");
  Frames(62);
  anim->SetTrigger("Speak 2");
  Frames(62);
  // The clip played twice with nobody listening, yet the message appears once.
  EXPECT_EQ(Log::Count("animation event 'OnSpeakEnd' of clip 'Speak2' has no receiver on 'Head'"), 1);
}

TEST_F(AnimatorTest, HandlersMayChangeStateOrDestroyTheAnimatedObject) {
  struct Killer : Behaviour {
    std::string mode;
  };
  auto* k = head->AddComponent<Killer>();
  AnimationEvents::Register<Killer>("OnSpeakEnd", [](Killer& self, int) {
    // Runs while the animator is sending the event, at the moment the exit time is due as well, so
    // the state chosen here must win.
    if (self.mode == "play") self.GetComponent<Animator>()->Play("Dead");
    if (self.mode == "destroy") Object::DestroyImmediate(self.gameObject());
  });
  k->mode = "play";
  anim->SetTrigger("Speak 1");
  Frames(62);
  EXPECT_EQ(anim->CurrentStateName(), "Dead");  // not sent back to Idle by the exit time

  k->mode = "destroy";
  // The head is still in Dead here; the any-state transition takes it to Speak 1 all the same.
  anim->SetTrigger("Speak 1");
  // head dangles once the handler destroys the object, whereas the Ref then tests as empty.
  Ref<GameObject> ref(head);
  Frames(62);
  EXPECT_FALSE(ref);
  Frames(2);
  // A handler registered by type does not go with a component, so an empty one is registered to
  // finish.
  AnimationEvents::Register<Killer>("OnSpeakEnd", [](Killer&, int) {});
}
