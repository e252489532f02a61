#pragma once
// The input service every item handler and the character's dragging consult before
// acting on a touch: the fingers on the screen, whether a point is over a control of
// the item bar (so a tap on a button never fires a weapon), whether it is over a
// physical object (so a tap on the character is not a request to place an item), and
// double taps.
#include <array>

#include "engine/async/MonoBehaviour.h"
#include "engine/async/Rx.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "game/frame/Event.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class TouchManager : public Engine::MonoBehaviour {
 public:
  // Presses closer together than this (real time) make a double tap.
  static constexpr float kDoubleTapQuiet = 0.25f;
  // How far the ray through a screen point looks for colliders.
  static constexpr float kRayDistance = 500;

  // At least one finger on the screen; refreshed every frame.
  static inline bool Touching = false;
  Event<> OnDoubleClick;

  static int TouchCount() { return Engine::Input::touchCount; }
  static const Engine::Touch& GetTouch(int index) { return Engine::Input::GetTouch(index); }

  // A first finger that began this frame (or, with no finger down, the hovering mouse)
  // is over a UI control. A finger that slides onto a control after it began is not
  // reported: callers ask when a touch begins.
  bool IsPointerOverControl() const;
  // A ray from `cam` through screen point `pos` meets at least one 2D collider (any
  // layer but the ignore-raycast one). Does not allocate.
  bool IsPointerIntersect(const Engine::Camera* cam, Engine::Vector3 pos);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void SubscribeDoubleTap();
  std::array<Engine::RaycastHit2D, 2> cachedHits;
  Engine::CompositeDisposable disposables;
  bool _subscribed = false;
};

}  // namespace Thumperoo
