#include "game/input/TouchManager.h"

#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace Thumperoo {

using namespace Engine;

bool TouchManager::IsPointerOverControl() const {
  // With no finger down only a hovering mouse can be over a control; fingers are asked
  // about as they begin, so one that slides onto a control later is not reported.
  if (Input::touchCount <= 0) return EventSystem::IsPointerOverControl();
  const Touch& first = Input::GetTouch(0);
  if (first.phase != TouchPhase::Began) return false;
  return EventSystem::IsPointerOverControl(first.fingerId);
}

bool TouchManager::IsPointerIntersect(const Camera* cam, Vector3 pos) {
  if (!cam) return false;
  return Physics2D::GetRayIntersectionNonAlloc(cam->ScreenPointToRay(pos), cachedHits, kRayDistance) > 0;
}

void TouchManager::SubscribeDoubleTap() {
  _subscribed = true;
  Ref<TouchManager> self = this;
  Rx::EveryUpdate()
      .Where([](int64_t) { return Input::GetMouseButtonDown(0); })
      .BufferUntilQuiet(kDoubleTapQuiet, RxTime::Real)
      .Where([](const std::vector<int64_t>& presses) { return presses.size() > 1; })
      .Subscribe([self] {
        if (auto* t = self.Get()) t->OnDoubleClick.Invoke();
      })
      .AddTo(disposables);
}

void TouchManager::Update() {
  if (!_subscribed) SubscribeDoubleTap();
  Touching = TouchCount() > 0;
}

void TouchManager::OnDestroy() { disposables.Clear(); }

}  // namespace Thumperoo
