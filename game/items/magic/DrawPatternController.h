#pragma once
// A spell symbol on a page of the book of dark arts: glowing points, some pairs of them
// joined, which the finger traces point to point. A line is drawn each time the finger
// arrives at a point joined to the point it last left along a joined pair; drawing a line
// again adds nothing, and lifting the finger does not break the trace. The symbol is done
// once every line of it is drawn.
//
// Each point has a number, (i*i + i + 2) / 2 for the i-th point (1, 2, 4, 7, 11, ...),
// and a line is known by the sum of its two points' numbers, the same both ways round;
// with up to five points every pair has a sum of its own.
#include <map>
#include <memory>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/async/Rx.h"
#include "engine/audio/AudioClip.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
class LineRenderer;
class ParticleSystem;
class SpriteRenderer;
}  // namespace Engine

namespace Thumperoo {

class DrawPatternController;
class SimpleAudioManager;

class PointController : public Engine::MonoBehaviour,
                        public Engine::IPointerEnterHandler,
                        public Engine::IPointerExitHandler {
 public:
  int pointNumber = 0;
  Engine::Ref<DrawPatternController> _drawPatternController;
  // The lit look: shown exactly while IsActive.
  Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
  Engine::Ref<Engine::ParticleSystem> _fxPoint;
  // The points this one may be joined to.
  std::vector<Engine::Ref<PointController>> _connectPoints;
  // Only main points play their effect.
  bool _isMainPoint = true;
  Engine::ReactiveProperty<bool> IsActive{false};
  Engine::ReactiveProperty<bool> EnableInteract{false};

  bool ConnectsTo(const PointController* p) const;
  void PlayEffect();

  void OnPointerEnter(const Engine::PointerEventData& e) override;
  void OnPointerExit(const Engine::PointerEventData& e) override;

 protected:
  void Awake() override;
};

class DrawPatternController : public Engine::MonoBehaviour {
 public:
  // The spell the symbol casts: 1, 2 or 3.
  int _patternIndex = 1;
  // Distinct lines that complete the symbol.
  int _completedLineNum = 0;
  Engine::Ref<Engine::SpriteRenderer> _spritePattern;
  // Drawn with the picture and faded in with it: the points' dots, the spell's picture
  // on the facing page.
  std::vector<Engine::Ref<Engine::SpriteRenderer>> _looks;
  // The points in their fixed order.
  std::vector<Engine::Ref<PointController>> _pointControllers;
  // One two-point line per drawn line, in drawing order.
  std::vector<Engine::Ref<Engine::LineRenderer>> _lines;
  std::shared_ptr<Engine::AudioClip> _drawClip, _symbolShowClip;
  Engine::Ref<PointController> _lastPoint, _currentPoint;
  Engine::ReactiveProperty<bool> IsPatternDone{false};
  Engine::Ref<SimpleAudioManager> audioManager;
  // Drawn lines by line key.
  std::map<int, bool> _dictLines;
  // How long the symbol takes to show before its points can be traced.
  float showDuration = 1;

  // Shows the symbol, fading in; its points can be traced once it is in.
  DrawPatternController* Show();
  void Hide();
  void ResetPoints();
  void CheckPatternDone(PointController* point);
  void CheckLine(PointController* point);
  // The finger arrives on a point, or leaves it.
  void PointEntered(PointController* point);
  void PointLeft(PointController* point);

  int DrawnLines() const { return static_cast<int>(_dictLines.size()); }
  static int PointNumber(int index) { return (index * index + index + 2) / 2; }

 protected:
  void Awake() override;

 private:
  void SetAlpha(float a);
  Engine::Tween _fade;
};

}  // namespace Thumperoo
