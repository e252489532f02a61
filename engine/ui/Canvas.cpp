/*
 * Turns the live canvases into an ordered list of graphics that both drawing and pointer raycasts
 * consume. Enabled canvases sit in a registry; the roots among them are sorted, and each tree is
 * walked from parent to child, handing down a frame and a clip. The entries come out bottom first,
 * so drawing emits them in order and raycasting reads them backwards. Hooks installed once drive
 * pointer processing and then drawing in each frame.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiTree.h"

namespace Engine {

namespace {
std::vector<Ref<Canvas>>& Registry() {
  static std::vector<Ref<Canvas>> r;
  return r;
}
uint64_t nextCanvasOrder = 1;
// A canvas came on (or the screen changed size) since its hidden parts were last listed.
bool hiddenChanged = false;
// The screen size at the last hidden listing; zero differs from a real screen, so the first frame
// lists.
int hiddenWidth = 0, hiddenHeight = 0;

// Disjoint rects give an empty rect, not a negative one: x ranges 0..10 and 20..30 give x0 = 20
// and x1 = 10, which is raised to 20, so the width is 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

using UiDetail::UiNode;

// `clip` is passed by value, so a mask narrows its own subtree and leaves siblings alone. With a
// null `out` only the layout groups run.
void Walk(const Transform* t, const UiFrame& frame, UiClip clip, std::vector<UiDetail::Entry>* out) {
  if (out) {
    const UiNode& node = UiDetail::NodeOf(t->gameObject());
    // The mask is applied before the object's own graphics are listed, so it clips those too.
    if (UiNode::Live(node.masks)) {
      Rect r = frame.ScreenBounds();
      clip.rect = clip.active ? Intersect(clip.rect, r) : r;
      clip.active = true;
    }
    for (Graphic* gr : node.graphics) {
      if (!gr->IsActiveAndEnabled()) continue;
      // Skips only this graphic: children may lie outside their parent's bounds, so the walk still
      // goes down to them.
      if (clip.active && !clip.rect.Overlaps(frame.ScreenBounds())) continue;
      out->push_back({gr, frame, clip});
    }
  }
  for (const Transform* child : t->Children()) {
    const GameObject* cg = child->gameObject();
    if (!cg->ActiveInHierarchy()) continue;
    // The layout must run before ChildFrame, so that the frame is computed from what the layout
    // leaves behind.
    if (auto* lg = UiNode::Live(UiDetail::NodeOf(cg).layouts)) lg->ApplyLayout(frame.rect);
    Walk(child, RectTransform::ChildFrame(frame, child), clip, out);
  }
}

// Lists what the graphics under inactive objects would draw, at the frames they would have
// (layout groups are not run: they place children once those show).
void WalkHidden(const Transform* t, const UiFrame& frame, bool hidden, UiDrawList& out) {
  // Tests IsEnabled() alone, because an object reached with `hidden` set is inactive in the
  // hierarchy and IsActiveAndEnabled() would reject it.
  if (hidden)
    for (Graphic* gr : UiDetail::NodeOf(t->gameObject()).graphics)
      if (gr->IsEnabled()) gr->EmitAhead(out, frame);
  // Once set, `hidden` stays set all the way down, so an active label inside an inactive panel is
  // listed.
  for (const Transform* child : t->Children())
    WalkHidden(child, RectTransform::ChildFrame(frame, child), hidden || !child->gameObject()->ActiveSelf(), out);
}
}  // namespace

// Sorts the components by type in one pass. The first RectTransform and Canvas win; the lists keep
// component order, which is also the drawing order of several graphics on one object.
UiDetail::UiNode::UiNode(const GameObject& g) {
  for (auto& up : g.Components()) {
    Component* c = up.get();
    if (!rect) rect = dynamic_cast<RectTransform*>(c);
    if (!canvas) canvas = dynamic_cast<Canvas*>(c);
    if (auto* m = dynamic_cast<RectMask*>(c)) masks.push_back(m);
    if (auto* l = dynamic_cast<HorizontalLayoutGroup*>(c)) layouts.push_back(l);
    if (auto* gr = dynamic_cast<Graphic*>(c)) graphics.push_back(gr);
  }
}

void UiDetail::Collect(std::vector<Entry>* out) {
  for (Canvas* c : Canvas::RootCanvases()) Walk(c->transform(), c->RootFrame(), {}, out);
}

// Example: a 3840x1080 screen, a 1920x1080 reference and match 0.5 give logs 1 and 0, blended to
// 0.5, so the scale is 2^0.5, about 1.41. Raising sizes to at least 1 keeps the divisions and logs
// finite.
float Canvas::ScaleFactor() const {
  float w = static_cast<float>(std::max(1, Screen::width)), h = static_cast<float>(std::max(1, Screen::height));
  float rw = std::max(1.0f, referenceResolution.x), rh = std::max(1.0f, referenceResolution.y);
  float m = Mathf::Clamp01(matchWidthOrHeight);
  return std::exp2(Mathf::LerpUnclamped(std::log2(w / rw), std::log2(h / rh), m));
}

Vector2 Canvas::Size() const {
  float s = ScaleFactor();
  return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

UiFrame Canvas::RootFrame() const {
  UiFrame f;
  float s = ScaleFactor();
  f.scale = {s, s};
  Vector2 size = Size();
  f.rect = Rect(0, 0, size.x, size.y);
  return f;
}

// The number is taken here and not in OnEnable, so switching a canvas off and on keeps its place
// among equal sortingOrders.
void Canvas::Awake() {
  _order = nextCanvasOrder++;
  Ui::Install();
}

void Canvas::OnEnable() {
  Registry().push_back(this);
  hiddenChanged = true;
}

void Canvas::OnDisable() {
  // Also sweeps out handles whose canvas is already gone.
  std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return r == this || !r; });
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (auto& r : Registry()) {
    Canvas* c = r.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    bool nested = false;
    // Asks only whether an ancestor carries a Canvas, enabled or not.
    for (Transform* p = c->transform()->Parent(); p && !nested; p = p->Parent())
      nested = UiDetail::NodeOf(p->gameObject()).canvas != nullptr;
    if (!nested) out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->_order < b->_order;
  });
  return out;
}

void Canvas::ForceUpdateCanvases() { UiDetail::Collect(nullptr); }

namespace Ui {

void BuildDrawList(UiDrawList& list) {
  static std::vector<UiDetail::Entry> entries;
  entries.clear();
  UiDetail::Collect(&entries);
  for (auto& e : entries) e.graphic->Emit(list, e.frame, e.clip);
}

void ListHidden(UiDrawList& list) {
  list.Clear();
  for (Canvas* c : Canvas::RootCanvases()) WalkHidden(c->transform(), c->RootFrame(), false, list);
}

void Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Application::AddHook(FramePhase::Input, [] { EventSystem::Tick(); }, 50, true);
  Application::AddHook(
      FramePhase::Render,
      [] {
        UiDrawList::Frame().Clear();
        BuildDrawList(UiDrawList::Frame());
        // Hidden parts are listed on these changes alone, which spares a second full walk in each
        // frame.
        if (hiddenChanged || hiddenWidth != Screen::width || hiddenHeight != Screen::height) {
          hiddenChanged = false;
          hiddenWidth = Screen::width;
          hiddenHeight = Screen::height;
          ListHidden(UiDrawList::Ahead());
        }
      },
      -100, true);
  // `installed` stays true across a reset, so a later Install() does not add the hooks a second
  // time.
  Application::AddResetCallback([] {
    Registry().clear();
    UiDrawList::Ahead().Clear();
    EventSystem::ResetState();
  });
}

}  // namespace Ui

}  // namespace Engine
