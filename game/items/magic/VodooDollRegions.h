#pragma once
// The doll's regions (head, hands, body): each is a stab target with its needle marks
// (VodooDollMask) and a handle the finger can pull off the doll on a thread
// (VodooDollDragListener), which pulls the character's matching piece along.
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/items/magic/VodooDoll.h"

namespace Engine {
class LineRenderer;
}

namespace Thumperoo {

// A stabbable region, on a trigger collider. Needles coming from the right land on the
// right-hand marks, those from the left on the left-hand ones; each mark takes one
// needle. A mark is a hidden child shown when a needle lands on it; its first child is
// where the needle enters before it is pushed home.
class VodooDollMask : public Engine::MonoBehaviour {
 public:
  std::vector<Engine::Ref<Engine::Transform>> marks_Right, marks_Left;
  VodooPart part = VodooPart::Body;
  // The marks of each side not used yet.
  std::vector<int> randomList_Right, randomList_Left;

  struct Mark {
    bool found = false;  // false: no free mark on that side
    Engine::Vector3 start, end;
    VodooPart part = VodooPart::Body;
  };

  // Hides every mark and frees them all.
  void InitMask();
  // A free mark of that side, taken: where the needle enters and where it ends.
  Mark MarkPosition(bool isLeft);
  int FreeMarks(bool isLeft) const {
    return static_cast<int>(isLeft ? randomList_Left.size() : randomList_Right.size());
  }

 protected:
  void OnEnable() override;
};

class VodooDollDragListener : public Engine::MonoBehaviour, public Engine::IPointerDownHandler {
 public:
  Engine::Ref<VodooDoll> vodooDoll;
  bool isDragging = false;
  Engine::Vector2 startScreenPoint;
  VodooPart vodooPart = VodooPart::Body;
  // The thread from the region's place on the doll (point 0) to the handle (point 1).
  Engine::Ref<Engine::LineRenderer> lineRenderer;
  // The handle the finger moves, and where it rests (local to its parent).
  Engine::Ref<Engine::Transform> target;
  Engine::Vector3 pointRoot;
  // Seconds between drag sounds.
  float dragSoundInterval = 1.5f;

  void OnPointerDown(const Engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Release(bool dead);
  void FollowLine();
  Engine::Tween _back, _dragSound;
  bool _rooted = false;
};

}  // namespace Thumperoo
