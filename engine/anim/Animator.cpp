/*
 * Runs a state machine over clips: the controller half describes states, transitions and
 * parameters, and the Animator half holds one object's current state, parameter values and
 * playback position. Each step Evaluate takes a transition that is already due, moves playback
 * forward, changing state at exit times on the way, and then samples the clip of the state it
 * ended in. Entry to a state goes through Enter. Setters only store values, which the next
 * Evaluate acts on.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimInternal.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

// ---- controller ----------------------------------------------------------------

static AnimatorTransition& AddCondition(AnimatorTransition& t, AnimatorConditionMode m, const std::string& p, float v) {
  t.conditions.push_back({m, p, v});
  return t;
}
AnimatorTransition& AnimatorTransition::If(const std::string& p) { return AddCondition(*this, AnimatorConditionMode::If, p, 0); }
AnimatorTransition& AnimatorTransition::IfNot(const std::string& p) { return AddCondition(*this, AnimatorConditionMode::IfNot, p, 0); }
AnimatorTransition& AnimatorTransition::Greater(const std::string& p, float v) { return AddCondition(*this, AnimatorConditionMode::Greater, p, v); }
AnimatorTransition& AnimatorTransition::Less(const std::string& p, float v) { return AddCondition(*this, AnimatorConditionMode::Less, p, v); }
AnimatorTransition& AnimatorTransition::Equals(const std::string& p, float v) { return AddCondition(*this, AnimatorConditionMode::Equals, p, v); }
AnimatorTransition& AnimatorTransition::NotEqual(const std::string& p, float v) { return AddCondition(*this, AnimatorConditionMode::NotEqual, p, v); }
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}
AnimatorTransition& AnimatorTransition::ToSelf(bool allowed) {
  canTransitionToSelf = allowed;
  return *this;
}

AnimatorState& AnimatorController::AddState(const std::string& name, std::shared_ptr<AnimationClip> clip, float speed) {
  // The first state added is where playback starts, unless `defaultState` was set beforehand.
  if (defaultState.empty()) defaultState = name;
  states.push_back({name, std::move(clip), speed, {}});
  return states.back();
}

AnimatorTransition& AnimatorController::AddTransition(const std::string& from, const std::string& to) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  transitions.push_back(std::move(t));
  return transitions.back();
}

// An empty `from` is the mark of an any-state transition; ReadyTransition tests for it.
AnimatorTransition& AnimatorController::AddAnyStateTransition(const std::string& to) { return AddTransition("", to); }

// Redefines a parameter of the same name in place, so names stay unique. SyncParameters relies on
// that when it compares counts.
static AnimatorController& AddParam(AnimatorController& c, AnimatorParameter p) {
  for (auto& x : c.parameters)
    if (x.name == p.name) {
      x = p;
      return c;
    }
  c.parameters.push_back(std::move(p));
  return c;
}
AnimatorController& AnimatorController::AddTrigger(const std::string& n) {
  return AddParam(*this, {n, AnimatorParameterType::Trigger, 0, 0, false});
}
AnimatorController& AnimatorController::AddBool(const std::string& n, bool v) {
  return AddParam(*this, {n, AnimatorParameterType::Bool, 0, 0, v});
}
AnimatorController& AnimatorController::AddFloat(const std::string& n, float v) {
  return AddParam(*this, {n, AnimatorParameterType::Float, v, 0, false});
}
AnimatorController& AnimatorController::AddInt(const std::string& n, int v) {
  return AddParam(*this, {n, AnimatorParameterType::Int, 0, v, false});
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
  for (const AnimatorParameter& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

// ---- parameters ----------------------------------------------------------------

static const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

// Parameters added to the controller after it was set join with their defaults.
void Animator::SyncParameters() const {
  // Names are unique, so an equal count means nothing was added and the usual call ends here
  // without a walk. Values already set are never overwritten by defaults.
  if (!_controller || _values.size() >= _controller->parameters.size()) return;
  for (const AnimatorParameter& p : _controller->parameters)
    if (!_values.count(p.name)) _values[p.name] = Value{p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
}

// The shared check behind the setters and getters: the parameter must exist and have exactly the
// type the operation wants. Otherwise it returns null and warns once for each object name,
// parameter and operation, so setters do nothing and getters read false or 0.
const Animator::Value* Animator::FindValue(const std::string& name, AnimatorParameterType type, const char* op) const {
  SyncParameters();
  auto it = _values.find(name);
  const char* problem = nullptr;
  if (!_controller) {
    problem = "has no controller";
  } else if (it == _values.end()) {
    problem = "has no parameter";
  } else if (it->second.type != type) {
    problem = "has a parameter of another type named";
  } else {
    return &it->second;
  }
  std::string who = gameObject() ? gameObject()->name : std::string();
  if (AnimDetail::FirstTime("\nparam\n" + who + "\n" + name + "\n" + op))
    Debug::LogWarning("Animator on '", who, "' ", problem, " '", name, "' (", op, " wants a ", TypeName(type), ")");
  return nullptr;
}

Animator::Value* Animator::FindValue(const std::string& name, AnimatorParameterType type, const char* op) {
  // The cast is sound because this overload is only called on a non-const Animator, whose values
  // are not const either.
  return const_cast<Value*>(static_cast<const Animator*>(this)->FindValue(name, type, op));
}

// A trigger is a bool that stays set until a transition with a condition on it is taken,
// ResetTrigger clears it, or a rebind restores the defaults. Setting it twice before then still
// fires it once.
void Animator::SetTrigger(const std::string& n) {
  if (Value* v = FindValue(n, AnimatorParameterType::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
  if (Value* v = FindValue(n, AnimatorParameterType::Trigger, "ResetTrigger")) v->b = false;
}
void Animator::SetBool(const std::string& n, bool b) {
  if (Value* v = FindValue(n, AnimatorParameterType::Bool, "SetBool")) v->b = b;
}
bool Animator::GetBool(const std::string& n) const {
  const Value* v = FindValue(n, AnimatorParameterType::Bool, "GetBool");
  return v && v->b;
}
void Animator::SetFloat(const std::string& n, float f) {
  if (Value* v = FindValue(n, AnimatorParameterType::Float, "SetFloat")) v->f = f;
}
float Animator::GetFloat(const std::string& n) const {
  const Value* v = FindValue(n, AnimatorParameterType::Float, "GetFloat");
  return v ? v->f : 0.0f;
}
void Animator::SetInteger(const std::string& n, int i) {
  if (Value* v = FindValue(n, AnimatorParameterType::Int, "SetInteger")) v->i = i;
}
int Animator::GetInteger(const std::string& n) const {
  const Value* v = FindValue(n, AnimatorParameterType::Int, "GetInteger");
  return v ? v->i : 0;
}
bool Animator::HasParameter(const std::string& n) const { return _values.count(n) != 0; }

// ---- playback ------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
  _controller = std::move(c);
  Rebind();
}

// Starts over: parameters return to their defaults and the default state is entered at time 0. The
// state pointer is cleared first because it may point into a controller that was just replaced.
// Without a controller it stays null, which makes Evaluate return early.
void Animator::Rebind() {
  _values.clear();
  _state = nullptr;
  _needsRebind = false;
  if (!_controller) return;
  for (const AnimatorParameter& p : _controller->parameters)
    _values[p.name] = Value{p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
  Enter(_controller->FindState(_controller->defaultState), 0);
}

// Makes `s` current and starts its clip at a fraction of its length: 0.25 of a 2 second clip
// starts at 0.5. A null state or a state without a clip has length 0 and starts at 0.
void Animator::Enter(const AnimatorState* s, float normalizedTime) {
  _state = s;
  // Changes on every entry, even back into the same state, where comparing state pointers would
  // show no difference.
  ++_generation;
  float len = s && s->clip ? s->clip->length : 0.0f;
  _playback.Start(s ? s->clip : nullptr, normalizedTime * len);
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
  // A pending rebind must happen before the lookup; left for the next Evaluate, it would replace
  // the state chosen here with the default one.
  EnsureStarted();
  const AnimatorState* s = _controller ? _controller->FindState(stateName) : nullptr;
  if (!s) {
    Debug::LogWarning("Animator on '", gameObject() ? gameObject()->name : "", "': no state named '", stateName, "'");
    // An unknown name leaves the current state playing.
    return;
  }
  Enter(s, normalizedTime);
}

// Brings the animator to a usable state before playback: performs a rebind left by OnDisable, adds
// parameters that joined the controller later, and enters the default state if none is current.
// Cheap to repeat once that is done.
void Animator::EnsureStarted() {
  if (!_controller) return;
  if (_needsRebind) Rebind();
  SyncParameters();
  if (!_state) {
    // States added after the controller was set.
    if (const AnimatorState* s = _controller->FindState(_controller->defaultState)) Enter(s, 0);
  }
}

std::string Animator::CurrentStateName() const { return _state ? _state->name : std::string(); }

float Animator::NormalizedTime() const {
  float len = _playback.Length();
  // A state without length reads 0, which avoids a division by zero.
  return len > 0 ? _playback.time / len : 0.0f;
}

// Multiplies the animator's speed, the state's speed and, if the state names one, a parameter's
// value: 2, 0.5 and 3 give 3. A parameter name that is not found leaves the product as it is.
float Animator::CurrentSpeed() const {
  if (!_state) return 0.0f;
  float s = speed * _state->speed;
  if (!_state->speedParameter.empty()) {
    auto it = _values.find(_state->speedParameter);
    if (it != _values.end()) s *= it->second.f;
  }
  return s;
}

// All conditions must hold, so a transition without conditions always passes here. A condition on
// an unknown parameter fails without a warning.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = _values.find(c.parameter);
    if (it == _values.end()) return false;
    const Value& v = it->second;
    // Ints are compared as floats, since thresholds are floats. If and IfNot use the bool slot,
    // which triggers share.
    float x = v.type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v.b; break;
      case AnimatorConditionMode::IfNot: ok = !v.b; break;
      case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
      case AnimatorConditionMode::Less: ok = x < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// The transition that leaves the current state: any-state ones first, then the state's
// own, each in the order added. `now`: the first whose exit time (if any) is already
// reached. Otherwise: the exit-time transition whose exit comes first in the part of the
// clip about to play, (time, until].
const AnimatorTransition* Animator::ReadyTransition(bool now, float until) const {
  if (!_controller || !_state) return nullptr;
  const float len = _playback.Length();
  const AnimatorTransition* best = nullptr;
  float bestAt = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : _controller->transitions) {
      const bool any = t.from.empty();
      // Pass 0 takes only any-state transitions and pass 1 only the others, which gives the former
      // priority wherever they were added.
      if ((pass == 0) != any) continue;
      if (!any && t.from != _state->name) continue;
      // Keeps an any-state transition whose conditions stay true from restarting its own target
      // every frame. A transition from a named state to itself is not held back by this.
      if (any && t.to == _state->name && !t.canTransitionToSelf) continue;
      if (!ConditionsHold(t)) continue;
      const float exitAt = t.exitTime * len;
      if (now) {
        // With an exit time of 0.75 in a 2 second clip, this is ready from 1.5 seconds on; without
        // an exit time it is ready at once.
        if (!t.hasExitTime || _playback.time >= exitAt) return &t;
        continue;
      }
      if (!t.hasExitTime) continue;
      // Just after entry the starting point counts as well, so an exit time of 0 is met by a state
      // entered at 0. Otherwise the start is left out, as an exit there was already reached. When
      // playback runs backwards `until` lies before the current time and nothing is crossed.
      const bool crosses = (_playback.justEntered ? exitAt >= _playback.time : exitAt > _playback.time) && exitAt <= until;
      // Strictly less, so on a tie the transition found first wins, any-state ones included.
      if (crosses && (!best || exitAt < bestAt)) {
        best = &t;
        bestAt = exitAt;
      }
    }
  }
  return best;
}

// Resets only the triggers this transition has conditions on; other triggers stay set for later
// transitions. This happens before the target is looked up, so a missing target uses them up too
// and leaves the current state playing.
void Animator::Take(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = _values.find(c.parameter);
    if (it != _values.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
  }
  const AnimatorState* target = _controller->FindState(t.to);
  if (!target) {
    Debug::LogWarning("Animator on '", gameObject()->name, "': transition to missing state '", t.to, "'");
    return;
  }
  Enter(target, 0);
}

void Animator::Evaluate(float deltaTime) {
  EnsureStarted();
  if (!_state || !gameObject()) return;
  GameObject& go = *gameObject();
  // Event handlers run inside AdvanceTo and may destroy this component; the handle is how the code
  // below finds out.
  const Ref<Object> self(this);

  // At most one transition that is already due is taken, before any time passes, so the whole step
  // plays in the new state.
  if (const AnimatorTransition* t = ReadyTransition(true, 0)) Take(*t);

  // Measured in clip seconds, with speed already applied, so it can be added to the playback time
  // and compared with exit times.
  float remaining = PlaybackStep(deltaTime, CurrentSpeed(), _playback.Length());
  bool interrupted = false;
  // Exit-time transitions hand the rest of the step to the next state, so a chain of
  // states keeps exact time. The bound stops states of zero length from spinning.
  for (int guard = 0; guard < 8 && _state; ++guard) {
    const float from = _playback.time, to = from + remaining;
    const AnimatorTransition* exit = ReadyTransition(false, to);
    if (!exit) {
      interrupted = !_playback.AdvanceTo(to, go, self, _generation);
      break;
    }
    // Playback goes exactly to the exit point first, so the old state plays up to its exit before
    // the new one starts.
    const float at = exit->exitTime * _playback.Length();
    if (!_playback.AdvanceTo(at, go, self, _generation)) {
      interrupted = true;
      break;
    }
    // Read before Take, which switches to the next state and its speed.
    const float oldSpeed = CurrentSpeed();
    // Turns the unused clip time back into real time, because the next state may run at another
    // speed. If the step would reach 2.2, the exit is at 2.0 and the speed is 2, then 0.1 seconds
    // are handed on. At zero, negative or infinite speed nothing is.
    const float leftDt = oldSpeed > 0 && std::isfinite(oldSpeed) ? (to - at) / oldSpeed : 0.0f;
    Take(*exit);
    remaining = PlaybackStep(leftDt, CurrentSpeed(), _playback.Length());
  }
  // Must come before any member is read, since the object may no longer exist.
  if (interrupted && !self) return;  // an event handler destroyed us
  // Also reached when a step was cut short but the component survived: the state that is current
  // now gets sampled, so the pose matches it.
  if (_state && _state->clip && gameObject()) _state->clip->SampleAnimation(*gameObject(), _playback.time);
}

void Animator::OnEnable() {
  // Done here and not left to the next step, so code that asks for the state right after enabling
  // sees the default one.
  if (_needsRebind && _controller) Rebind();
  AnimationSystem::Track(this);
}

// Only sets a mark; the rebind itself waits for OnEnable, Play or Evaluate. Until then parameters
// can still be read, but values set while the object is off are lost when the rebind restores the
// defaults.
void Animator::OnDisable() {
  // Only switching the object off starts over; switching the component off freezes.
  if (!keepStateOnDisable && !gameObject()->ActiveInHierarchy()) _needsRebind = true;
}

}  // namespace Engine
