#pragma once
// Raises an event when a pointer enters, leaves, presses or releases the element it
// sits on (a UI graphic, or a world object with a collider), so scene wiring can react
// without a component of its own.
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class PointerEventHandler : public Engine::Behaviour,
                            public Engine::IPointerEnterHandler,
                            public Engine::IPointerExitHandler,
                            public Engine::IPointerDownHandler,
                            public Engine::IPointerUpHandler {
 public:
  Event<const Engine::PointerEventData&> OnEnter;
  Event<const Engine::PointerEventData&> OnExit;
  Event<const Engine::PointerEventData&> OnDown;
  Event<const Engine::PointerEventData&> OnUp;

  PointerEventHandler() { _receivesUpdates = false; }

  void OnPointerEnter(const Engine::PointerEventData& e) override { OnEnter.Invoke(e); }
  void OnPointerExit(const Engine::PointerEventData& e) override { OnExit.Invoke(e); }
  void OnPointerDown(const Engine::PointerEventData& e) override { OnDown.Invoke(e); }
  void OnPointerUp(const Engine::PointerEventData& e) override { OnUp.Invoke(e); }
};

}  // namespace Thumperoo
