#pragma once
// The base of game behaviours that run routines.
#include <cstdint>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"

namespace Engine {

namespace Detail {
class RoutineScheduler;
}

class MonoBehaviour : public Behaviour {
 public:
  // Runs the routine now up to its first wait. Refused with a warning (the routine does
  // not run) while this behaviour is destroyed, disabled or on an inactive object; allowed
  // from Awake. The routine stops when this behaviour is disabled or destroyed, and does
  // not come back when it is enabled again.
  Coroutine StartCoroutine(Routine routine);
  // Stops one of this behaviour's routines. A finished routine, or one that belongs to
  // someone else, is a warning and nothing else.
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

 protected:
  MonoBehaviour() = default;
  ~MonoBehaviour() override;

 private:
  friend class Detail::RoutineScheduler;
  uint32_t _firstRoutine = 0;  // this behaviour's routines, linked through the scheduler's slots
};

}  // namespace Engine
