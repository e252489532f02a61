#pragma once
// Arrows at the ends of a scrolling row that show which way more of it lies: each shows
// while the content goes on past the viewport on its side, and a tap on it scrolls the
// row by most of a viewport. A row that fits shows none.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace Thumperoo {

class ScrollHint : public Engine::Behaviour {
 public:
  // Content past the viewport by less than this (canvas units) counts as none.
  static constexpr float kSlack = 4;
  // How much of the viewport a tap on an arrow scrolls.
  static constexpr float kPage = 0.8f;
  static constexpr float kScrollTime = 0.3f;

  Engine::Ref<Engine::ScrollView> view;
  Engine::Ref<Engine::Button> left, right;

  // Whether there is more of the row on that side.
  bool MoreLeft() const;
  bool MoreRight() const;
  // Scrolls by a page toward `direction` (-1 left, +1 right), over kScrollTime of real
  // time so a paused game's panel scrolls too.
  void Page(int direction);

  // Arrows of `size` canvas units at the ends of the view's rect, just inside or just
  // outside them.
  static ScrollHint* AddTo(Engine::ScrollView* view, Engine::Vector2 size, bool outside = false);

 protected:
  void LateUpdate() override;

 private:
  Engine::Tween _scroll;
};

}  // namespace Thumperoo
