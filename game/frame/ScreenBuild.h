/*
 * Creates UI objects in code, in layers: Node makes a placed rectangle, Centered and Filling call
 * it with fixed anchors, and AddImage and AddText put a graphic on the result. Cover and
 * WideButton combine these into finished pieces. The returned pointers belong to components on the
 * created objects, so callers must not delete them.
 */
#pragma once
// Small helpers for building screens on the 1920x1080 reference canvas (the ad cards,
// the continue and forced-update screens).
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace Thumperoo::ScreenBuild {

inline const Engine::Color kInk = Engine::Color::FromHex("#2b2233");

// The size is added to the span between the anchors. With equal anchors it is the rectangle's own
// size; with stretched anchors it is the difference from the parent's span.
inline Engine::RectTransform* Node(Engine::Transform* parent, const std::string& name, Engine::Vector2 anchorMin,
                                   Engine::Vector2 anchorMax, Engine::Vector2 pivot, Engine::Vector2 pos,
                                   Engine::Vector2 size) {
  auto* g = Engine::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<Engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// The position is the offset of the node's centre from the parent's centre, so {0, 0} puts it
// exactly in the middle.
inline Engine::RectTransform* Centered(Engine::Transform* parent, const std::string& name, Engine::Vector2 pos,
                                       Engine::Vector2 size) {
  return Node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// With anchors on opposite corners and no extra size, the node matches its parent and follows it
// when the parent is resized.
inline Engine::RectTransform* Filling(Engine::Transform* parent, const std::string& name) {
  return Node(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
}

// Pass false for hits on decoration, so that pointers reach the controls beneath it.
inline Engine::Image* AddImage(Engine::RectTransform* rt, const std::string& sprite, bool hits = true) {
  auto* img = rt->gameObject()->AddComponent<Engine::Image>();
  img->sprite = sprite;
  img->raycastTarget = hits;
  return img;
}

// Does not change the text's raycastTarget; a caller who wants touches to pass through must clear
// it, as WideButton does.
inline Engine::Text* AddText(Engine::RectTransform* rt, const std::string& text, float size, Engine::Color color,
                             bool bold = true) {
  auto* t = rt->gameObject()->AddComponent<Engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  return t;
}

// A full-screen cover of the given darkness; `blocks` makes it take every touch.
inline Engine::RectTransform* Cover(Engine::Transform* parent, const std::string& name, float alpha, bool blocks) {
  auto* rt = Filling(parent, name);
  auto* dim = AddImage(rt, "", blocks);
  // The tint is fixed and only its alpha varies: 0 shows what lies behind unchanged, 1 hides it
  // fully.
  dim->color = Engine::Color(0.08f, 0.05f, 0.14f, alpha);
  return rt;
}

// The wide green button with a white label.
inline Engine::Button* WideButton(Engine::Transform* parent, const std::string& name, Engine::Vector2 pos,
                                  const std::string& label) {
  auto* rt = Centered(parent, name, pos, {420, 130});
  AddImage(rt, "art/ui/button_wide.svg");
  auto* b = rt->gameObject()->AddComponent<Engine::Button>();
  b->pressedScale = 0.9f;
  // The label is raised by 6 and still fits: its 100 units run from -44 to 56, inside the button's
  // -65 to 65.
  auto* labelRt = Centered(rt->transform(), "Label", {0, 6}, {400, 100});
  Engine::Text* t = AddText(labelRt, label, 54, Engine::Color::white());
  // The label takes no hits, so a press lands on the button's own image.
  t->raycastTarget = false;
  return b;
}

}  // namespace Thumperoo::ScreenBuild
