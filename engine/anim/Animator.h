#pragma once
// A small state machine that plays clips. Each state has a clip and a speed; transitions
// leave a state (or any state) when their conditions on the parameters hold and, for
// exit-time transitions, once the state has played to its exit time. Transitions are
// instant (no blending). Animators advance once a frame after Update, routines and tweens
// (game time, or unscaled time when asked), and when Evaluate is called.
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // fraction of the state's clip
  bool canTransitionToSelf = false;  // any-state transitions only

  // If: a trigger is set or a bool is true. IfNot: a bool is false.
  AnimatorTransition& If(const std::string& parameter);
  AnimatorTransition& IfNot(const std::string& parameter);
  AnimatorTransition& Greater(const std::string& parameter, float value);
  AnimatorTransition& Less(const std::string& parameter, float value);
  AnimatorTransition& Equals(const std::string& parameter, float value);
  AnimatorTransition& NotEqual(const std::string& parameter, float value);
  AnimatorTransition& ExitTime(float normalizedTime = 1);
  AnimatorTransition& ToSelf(bool allowed = true);
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // may be empty: the state then animates nothing
  float speed = 1;
  std::string speedParameter;  // when set, a float parameter multiplies the speed
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// The shared description: many animators may run one controller.
class AnimatorController {
 public:
  static std::shared_ptr<AnimatorController> Create() { return std::make_shared<AnimatorController>(); }

  // The first state added is the default unless defaultState names another.
  AnimatorState& AddState(const std::string& name, std::shared_ptr<AnimationClip> clip = nullptr, float speed = 1);
  AnimatorTransition& AddTransition(const std::string& from, const std::string& to);
  AnimatorTransition& AddAnyStateTransition(const std::string& to);
  AnimatorController& AddTrigger(const std::string& name);
  AnimatorController& AddBool(const std::string& name, bool defaultValue = false);
  AnimatorController& AddFloat(const std::string& name, float defaultValue = 0);
  AnimatorController& AddInt(const std::string& name, int defaultValue = 0);

  const AnimatorState* FindState(const std::string& name) const;
  const AnimatorParameter* FindParameter(const std::string& name) const;

  std::string defaultState;
  // Deques: references handed out by the builders stay valid as more are added.
  std::deque<AnimatorState> states;
  std::deque<AnimatorTransition> transitions;  // tried in order, any-state ones first
  std::vector<AnimatorParameter> parameters;
};

class Animator : public Behaviour {
 public:
  // Replaces the controller and starts over in its default state.
  void SetController(std::shared_ptr<AnimatorController> c);
  const std::shared_ptr<AnimatorController>& Controller() const { return _controller; }

  float speed = 1;  // multiplies every state's speed; 1 / seconds makes a 1 s clip last that long
  bool useUnscaledTime = false;
  // Off: switching the object off and on starts over from the default state with the
  // parameters at their defaults. Switching only the component off freezes it in place.
  bool keepStateOnDisable = false;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // Jumps to a state now (its pose is written on the next evaluation).
  void Play(const std::string& stateName, float normalizedTime = 0);
  // Back to the default state at its start, every parameter at its default.
  void Rebind();
  // Advances by deltaTime seconds before speeds (0 writes the current pose again).
  void Evaluate(float deltaTime);

  std::string CurrentStateName() const;
  bool IsInState(const std::string& name) const { return _state && _state->name == name; }
  float StateTime() const { return _playback.time; }
  // Played fraction of the state's clip (beyond 1 for loops); 0 without a clip.
  float NormalizedTime() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  Value* FindValue(const std::string& name, AnimatorParameterType type, const char* op);
  const Value* FindValue(const std::string& name, AnimatorParameterType type, const char* op) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  const AnimatorTransition* ReadyTransition(bool now, float until) const;
  void SyncParameters() const;
  void Take(const AnimatorTransition& t);
  void Enter(const AnimatorState* s, float normalizedTime);
  void EnsureStarted();
  float CurrentSpeed() const;

  std::shared_ptr<AnimatorController> _controller;
  mutable std::unordered_map<std::string, Value> _values;  // synced lazily with the controller
  const AnimatorState* _state = nullptr;
  ClipPlayback _playback;
  unsigned _generation = 0;  // bumped on every state change, so events can tell
  bool _needsRebind = true;
};

}  // namespace Engine
