#pragma once
// The voodoo doll's needles: taken with a finger beside the doll, dragged up to it (it
// stops at the doll's edge) and let go with its tip in a region of the doll, it is pushed
// into one of that region's free marks and the stab lands. A needle tilts toward the
// middle of the screen: leaning one way on the left half, the other on the right.
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/items/magic/VodooDoll.h"

namespace Engine {
class Collider2D;
class SpriteRenderer;
}  // namespace Engine

namespace Thumperoo {

class VodooDollMask;

// The trigger at the needle's tip: the regions it is in, the last entered first.
class VodooNeedleDetectTarget : public Engine::MonoBehaviour {
 public:
  std::vector<Engine::Ref<VodooDollMask>> currentMarkDetects;

  void OnTriggerEnter2D(Engine::Collider2D& other) override;
  void OnTriggerExit2D(Engine::Collider2D& other) override;

 protected:
  void OnDisable() override;
};

class VodooNeedle : public Engine::MonoBehaviour,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler {
 public:
  bool isDragging = false;
  // The stab is under way or done.
  bool isFinish = false;
  Engine::Vector2 startScreenPoint;
  bool isLeft = false;
  Engine::Ref<VodooNeedleDetectTarget> target;
  // Degrees of tilt toward the middle.
  float angle = 30;
  Engine::Ref<VodooDoll> doll;
  // The needle's looks; one at random each time it is handed out.
  std::vector<std::string> sprite;
  VodooPart attackPart = VodooPart::Body;
  Engine::Ref<Engine::SpriteRenderer> renderer;
  // Seconds to the entry point and then home.
  float toEntry = 0.3f, toMark = 0.1f;

  void DetectLeftRightSide(float x);
  // A raycast at the pointer finds a collider on the doll's layer.
  static bool IsPointerOverUIElement();

  void OnPointerDown(const Engine::PointerEventData& e) override;
  void OnPointerUp(const Engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Engine::Tween _tilt;
  Engine::Sequence _stab;
};

}  // namespace Thumperoo
