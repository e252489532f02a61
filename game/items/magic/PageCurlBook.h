#pragma once
// An open book whose pages the finger turns: a leaf lying on each side of the spine and,
// while a page is turned, a leaf that bends up off the book and over to the other side
// as the finger pulls its corner (a textured strip, its free edge ahead of its spine
// edge, lit less as it stands on edge, its back face showing once it is past upright).
// Pages are numbered as spreads are: 0 the first spread, then 2, 4, 6 ...
//
// The grips at the outer lower corners are dragged (or tapped) to turn a page; a page let
// go past the middle finishes its turn, one let go short of it falls back. The book hears
// the grips' begin and end of drag and each completed flip through the events here.
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "game/frame/Event.h"

namespace Engine {
class SpriteRenderer;
}

namespace Thumperoo {

// One face of the turning leaf: a strip through points with the texture laid along the
// leaf as the leaf runs (u is the fraction of the leaf's width, not of the strip's length
// on screen, so the picture stays on the paper however the leaf bends).
class PageLeafRenderer : public Engine::Renderer {
 public:
  std::vector<Engine::Vector3> points;  // world
  std::vector<float> widths;            // world units
  std::vector<Engine::Color> colors;
  std::vector<float> u;
  void Draw(Engine::RenderContext& ctx) override;
};

class PageCurlBook;

// A grip of the book's pages, on a collider at a page corner.
class PageGrip : public Engine::MonoBehaviour,
                 public Engine::IBeginDragHandler,
                 public Engine::IDragHandler,
                 public Engine::IEndDragHandler,
                 public Engine::IPointerClickHandler {
 public:
  Engine::Ref<PageCurlBook> book;
  bool right = true;  // turns the right-hand page over to the left

  void OnBeginDrag(const Engine::PointerEventData& e) override;
  void OnDrag(const Engine::PointerEventData& e) override;
  void OnEndDrag(const Engine::PointerEventData& e) override;
  void OnPointerClick(const Engine::PointerEventData& e) override;

 private:
  bool _dragging = false;
};

class PageCurlBook : public Engine::MonoBehaviour {
 public:
  int pageCount = 8;
  // 0 on the first spread, then 2, 4, 6.
  int currentPage = 0;
  // The leaf in the book's own units: from the spine to the outer edge, and its height;
  // the spine's middle in the book.
  float leafLength = 1.8f;
  float leafHeight = 2.12f;
  Engine::Vector2 spine{0, 0.04f};
  // Progress a second of a page let go (0 lying right, 1 lying left).
  float settleSpeed = 3.2f;
  Engine::Ref<Engine::SpriteRenderer> leftLeaf, rightLeaf;
  // The left page's picture on the first spread and on the others, and the right page's.
  std::string titleLeafArt, leftLeafArt, rightLeafArt;
  // The turning leaf's faces: the right page's picture, and its back (a left page).
  Engine::Ref<PageLeafRenderer> turnFront, turnBack;
  Engine::Ref<Engine::GameObject> rightGrip, leftGrip;
  // Grips take no turns while this is off.
  bool interactable = true;

  Event<> OnFlip;
  Event<> OnBeginDrag;
  Event<> OnEndDragRight;
  Event<> OnEndDragLeft;

  // Back to the first spread at once, no page up.
  void ResetPage();
  // A page is up: held, finishing its turn or falling back.
  bool Turning() const { return _phase != Phase::Idle; }
  // A page let go short of the middle, on its way back.
  bool FallingBack() const { return _phase == Phase::FallingBack; }
  // How far the page up has turned: 0 lying where it started, 1 lying on the other side.
  float Progress() const { return _progress; }
  bool CanTurn(bool forward) const;

  // The grips' gestures.
  bool BeginTurn(bool forward);
  void DragTurn(Engine::Vector2 screen);
  void EndTurn();
  // A tap on a grip turns its page all the way.
  void TurnByTap(bool forward);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  enum class Phase { Idle, Held, Completing, FallingBack };
  void Finish();
  void Layout();
  void ShowSpread(int page);
  void ShowLeftLeaf(int page);
  Phase _phase = Phase::Idle;
  bool _forward = true;
  float _progress = 0;
};

}  // namespace Thumperoo
