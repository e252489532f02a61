/*
 * Turns pointer samples into handler calls on game objects. Process feeds each sample to Handle,
 * which raycasts once, updates the state kept for that pointer id, and moves it through enter,
 * press, drag and release. Pointers without a sample are then cancelled. Handlers may destroy
 * objects, so targets are kept as handles and read again after calls that could have removed them.
 * A finished pointer stays in the map until the next Process, so queries later in the frame still
 * find it.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <map>

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTree.h"

namespace Engine {

namespace {

// `seen` is cleared at the start of each Process and set by Handle; whatever is still unset
// afterwards has vanished without an end sample.
struct PointerState {
  PointerEventData data;
  bool seen = false;
  bool done = false;  // released or gone; forgotten at the next Process
};

// Map nodes do not move when other ids are added, so references to one pointer's state survive
// inserts.
std::map<int, PointerState> pointers;
std::function<std::vector<PointerSample>()> pointerSource;
std::function<GameObject*(Vector2)> worldRaycaster;

GameObject* ParentOf(const GameObject* g) {
  Transform* p = g->transform()->Parent();
  return p ? p->gameObject() : nullptr;
}

// The live handlers of type H on one object, held by handle so that a handler that
// destroys another one at once is not called through a dangling pointer.
template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject* g) {
  // A null or inactive object yields an empty list, which lets FindHandler carry on to the parent.
  std::vector<Ref<Component>> out;
  if (!g || !g->ActiveInHierarchy()) return out;
  for (auto& c : g->Components())
    if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) out.emplace_back(c.get());
  return out;
}

template <class H>
GameObject* FindHandler(GameObject* start) {
  for (GameObject* g = start; g; g = ParentOf(g))
    if (!HandlersOn<H>(g).empty()) return g;
  return nullptr;
}

// Each handler is checked again just before its call, since an earlier one may have disabled or
// destroyed it. The result says whether the object had handlers when the list was taken, not
// whether one ran.
template <class H, class F>
bool Execute(GameObject* g, const char* what, F&& call) {
  auto handlers = HandlersOn<H>(g);
  for (auto& r : handlers) {
    Component* c = r.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    H* h = dynamic_cast<H*>(c);
    Runtime::SafeInvoke(c, what, [&] { call(*h); });
  }
  return !handlers.empty();
}

bool IsAncestorOrSelf(const GameObject* a, const GameObject* g) {
  for (; g; g = ParentOf(g))
    if (g == a) return true;
  return false;
}

// Moving from button A to button B in the same panel sends exit to A and enter to B, while the
// panel, being the common ancestor, hears nothing. A null target has no common ancestor, so the
// whole old chain exits.
void SetEnter(PointerEventData& d, GameObject* target) {
  GameObject* old = d.pointerEnter.Get();
  if (old == target) return;
  // The nearest object both chains share gets neither exit nor enter.
  GameObject* common = nullptr;
  for (GameObject* g = old; g && !common; g = ParentOf(g))
    if (IsAncestorOrSelf(g, target)) common = g;
  // Set before the calls, so exit handlers already see the new target in the event data.
  d.pointerEnter = target;
  for (GameObject* g = old; g && g != common; g = ParentOf(g))
    Execute<IPointerExitHandler>(g, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  for (GameObject* g = target; g && g != common; g = ParentOf(g))
    Execute<IPointerEnterHandler>(g, "OnPointerEnter", [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void Press(PointerEventData& d, GameObject* hit) {
  d.pressed = true;
  d.eligibleForClick = true;
  d.dragging = false;
  d.pressPosition = d.position;
  d.delta = {};
  d.rawPointerPress = hit;
  // A down handler anywhere up the chain is preferred to a click handler, even a nearer one; the
  // click handler is the fallback.
  GameObject* target = FindHandler<IPointerDownHandler>(hit);
  if (!target) target = FindHandler<IPointerClickHandler>(hit);
  d.pointerPress = target;
  // Looked up separately from the press target, so a button can take the press while a scroll view
  // above it takes the drag.
  d.pointerDrag = FindHandler<IDragHandler>(hit);
  Execute<IPointerDownHandler>(target, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
  Execute<IInitializePotentialDragHandler>(d.pointerDrag.Get(), "OnInitializePotentialDrag",
                                           [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void Drag(PointerEventData& d) {
  GameObject* drag = d.pointerDrag.Get();
  if (!drag) return;
  // Distance is measured from the press point, not from the last sample, so slow movement adds up.
  // `dragging` then stays set even if the pointer comes back.
  if (!d.dragging && Vector2::Distance(d.position, d.pressPosition) >= EventSystem::DragThresholdPixels()) {
    d.dragging = true;
    Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    GameObject* press = d.pointerPress.Get();
    if (press && press != drag) {
      Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Cleared so that Release does not send this object a second up.
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
    // Applies also when the pressed object is itself the drag target: once dragged, it gets no
    // click.
    d.eligibleForClick = false;
    // Read again because the handlers above may have destroyed the drag target.
    drag = d.pointerDrag.Get();
  }
  // Runs in the same call as the drag's start, so the first OnDrag directly follows OnBeginDrag. A
  // pointer that has not moved sends nothing.
  if (d.dragging && drag && d.delta.sqrMagnitude() > 0)
    Execute<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(PointerEventData& d, GameObject* hit, bool cancelled) {
  GameObject* press = d.pointerPress.Get();
  d.pressed = false;
  Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  // A click needs the release to resolve to the object that took the press. The handle is compared
  // again because OnPointerUp may have destroyed that object.
  if (!cancelled && d.eligibleForClick && press && press == FindHandler<IPointerClickHandler>(hit) &&
      d.pointerPress.Get() == press)
    Execute<IPointerClickHandler>(press, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging)
    Execute<IEndDragHandler>(d.pointerDrag.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  // Reset only after the handlers have run, so they can still read the drag and press targets.
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress = nullptr;
  d.rawPointerPress = nullptr;
  d.pointerDrag = nullptr;
}

void Handle(const PointerSample& s) {
  auto [it, isNew] = pointers.try_emplace(s.pointerId);
  PointerState& st = it->second;
  st.seen = true;
  // An id may end and begin again within one batch; clearing the flag keeps the new press from
  // being forgotten at the next Process.
  st.done = false;
  PointerEventData& d = st.data;
  d.pointerId = s.pointerId;
  // A new or restarted pointer has no meaningful previous position, so its first delta is zero
  // rather than a jump across the screen.
  d.delta = isNew || s.phase == PointerPhase::Began ? Vector2() : s.position - d.position;
  d.position = s.position;
  UiRaycastHit hit = EventSystem::Raycast(s.position);
  d.overControl = hit.isUi;
  GameObject* go = hit.gameObject;

  switch (s.phase) {
    case PointerPhase::Began:
      if (d.pressed) Release(d, go, true);  // the end of the last press never came
      SetEnter(d, go);
      Press(d, go);
      break;
    case PointerPhase::Moved:
    case PointerPhase::Stationary:
      SetEnter(d, go);
      if (!d.pressed) Press(d, go);  // joined mid-press: take it as a fresh press
      else Drag(d);
      break;
    case PointerPhase::Ended:
    case PointerPhase::Cancelled:
      SetEnter(d, go);
      if (d.pressed) {
        // Handles the last movement before the release: a quick flick that crosses the threshold
        // only in its final sample still becomes a drag and does not click.
        Drag(d);
        Release(d, go, s.phase == PointerPhase::Cancelled);
      }
      SetEnter(d, nullptr);
      st.done = true;
      break;
    case PointerPhase::Hover:
      // A hover sample while pressed means the button came up without an Ended sample, so it
      // counts as a normal release and may click.
      if (d.pressed) Release(d, go, false);
      SetEnter(d, go);
      break;
  }
}

}  // namespace

void EventSystem::Process(const std::vector<PointerSample>& samples) {
  Ui::Install();
  // Must come before the samples are handled: pointers finished last time have now answered for
  // their frame.
  std::erase_if(pointers, [](const auto& kv) { return kv.second.done; });
  for (auto& [id, st] : pointers) st.seen = false;
  for (const PointerSample& s : samples) Handle(s);
  for (auto& [id, st] : pointers) {
    if (st.seen) continue;
    PointerEventData& d = st.data;
    // The null hit and the cancel flag rule out a click, but up and end drag are still delivered.
    if (d.pressed) Release(d, nullptr, true);
    SetEnter(d, nullptr);
    d.overControl = false;
    st.done = true;
  }
}

void EventSystem::SetPointerSource(std::function<std::vector<PointerSample>()> source) {
  // Makes sure the Input hook that calls Tick exists even if no canvas has been created.
  Ui::Install();
  pointerSource = std::move(source);
}

void EventSystem::SetWorldRaycaster(std::function<GameObject*(Vector2)> raycaster) {
  worldRaycaster = std::move(raycaster);
}

void EventSystem::Tick() {
  if (pointerSource) Process(pointerSource());
}

void EventSystem::ResetState() { pointers.clear(); }

bool EventSystem::IsPointerOverControl() { return IsPointerOverControl(primaryPointerId); }

bool EventSystem::IsPointerOverControl(int pointerId) {
  auto it = pointers.find(pointerId);
  return it != pointers.end() && it->second.data.overControl;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) {
  auto it = pointers.find(pointerId);
  return it == pointers.end() ? nullptr : &it->second.data;
}

// Scales by the square root of the area ratio: at 3840x2160 the ratio is 4, so a threshold of 10
// becomes 20 pixels.
float EventSystem::DragThresholdPixels() {
  float k = std::sqrt(static_cast<float>(Screen::width) * static_cast<float>(Screen::height) / (1920.0f * 1080.0f));
  return dragThreshold * k;
}

// Pass either `first`, to stop at the topmost hit, or `all`, to gather every hit; the one not
// wanted is null. `first` is not written on a miss, so the caller must preset it.
static void CollectUiHits(Vector2 p, std::vector<UiRaycastHit>* all, GameObject** first) {
  static std::vector<UiDetail::Entry> entries;
  entries.clear();
  UiDetail::Collect(&entries);
  // Entries are listed bottom first, so going backwards meets the topmost graphic first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const Graphic* g = it->graphic;
    if (!g->raycastTarget) continue;
    if (it->clip.active && !it->clip.rect.Contains(p)) continue;
    if (!g->HitTest(p, it->frame)) continue;
    if (first) {
      *first = g->gameObject();
      return;
    }
    all->push_back({g->gameObject(), true});
  }
}

GameObject* EventSystem::RaycastUi(Vector2 p) {
  GameObject* hit = nullptr;
  CollectUiHits(p, nullptr, &hit);
  return hit;
}

UiRaycastHit EventSystem::Raycast(Vector2 p) {
  if (GameObject* g = RaycastUi(p)) return {g, true};
  // The object may be null here; `isUi` is false either way.
  if (worldRaycaster) return {worldRaycaster(p), false};
  return {};
}

// Appends to `out` without clearing it.
void EventSystem::RaycastAll(Vector2 p, std::vector<UiRaycastHit>& out) {
  CollectUiHits(p, &out, nullptr);
  if (worldRaycaster)
    if (GameObject* g = worldRaycaster(p)) out.push_back({g, false});
}

}  // namespace Engine
