#pragma once
// The character's mood: idle, yelling (just hit), hurt (calmed down with a badly
// damaged head) and dead. Each hit moves the machine; the state picks the face, what
// the character says between hits and what it cries when hit.
#include "engine/async/Routine.h"
#include "engine/core/Engine.h"
#include "game/character/DamageType.h"

namespace Thumperoo {

class PlonkoController;
class SimpleAudioManager;

class PlonkoState {
 public:
  PlonkoState(PlonkoController* plonko, SimpleAudioManager* audioManager);
  virtual ~PlonkoState() = default;
  PlonkoState(const PlonkoState&) = delete;
  PlonkoState& operator=(const PlonkoState&) = delete;

  // A hit was routed to this state.
  virtual void GetDamage() = 0;
  // The yelling countdown ran out.
  virtual void Recover() {}
  // The line spoken between hits, run by the controller as its voice routine.
  virtual Engine::Routine Speaking() = 0;
  // "idle", "yelling", "hurt" or "dead", as reports spell it.
  virtual const char* Name() const = 0;

 protected:
  // From a calm state: dead if the hit was fatal, else yelling; the face follows.
  void HitFromCalm();
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<SimpleAudioManager> audioManager;
};

class IdleState : public PlonkoState {
 public:
  using PlonkoState::PlonkoState;
  void GetDamage() override { HitFromCalm(); }
  Engine::Routine Speaking() override;
  const char* Name() const override { return "idle"; }
};

class YellingState : public PlonkoState {
 public:
  using PlonkoState::PlonkoState;
  void GetDamage() override;
  void Recover() override;
  Engine::Routine Speaking() override;
  // The pain cry at a hit of this kind.
  Engine::Routine Speaking(DamageType type);
  const char* Name() const override { return "yelling"; }
};

class HurtState : public PlonkoState {
 public:
  using PlonkoState::PlonkoState;
  void GetDamage() override { HitFromCalm(); }
  Engine::Routine Speaking() override;
  const char* Name() const override { return "hurt"; }
};

class DieState : public PlonkoState {
 public:
  using PlonkoState::PlonkoState;
  void GetDamage() override;
  Engine::Routine Speaking() override;
  const char* Name() const override { return "dead"; }
};

}  // namespace Thumperoo
