/*
 * Turns pointer movement over a symbol's points into drawn lines and decides when the symbol is
 * complete. Each point passes its enter and leave events to its controller, which keeps the trace
 * in _lastPoint and the distinct lines in _dictLines. Entering a point tests it against _lastPoint
 * and may draw a line; leaving it may move _lastPoint on, so the trace advances through both
 * events in turn. Show holds tracing back until its fade is over, and Hide clears the trace.
 */
#include "game/items/magic/DrawPatternController.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SimpleAudioManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {
std::string Where(Vector3 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}
}  // namespace

// ---- PointController

void PointController::Awake() {
  if (!_drawPatternController) _drawPatternController = GetComponentInParent<DrawPatternController>(true);
  Ref<SpriteRenderer> lit = _spriteRenderer;
  // The subscription keeps the renderer that was set when Awake ran, so _spriteRenderer must be
  // assigned before then.
  IsActive.Subscribe([lit](bool on) {
        if (SpriteRenderer* r = lit.Get()) r->SetEnabled(on);
      })
      .AddTo(this);
}

// Null is refused first, because an expired entry in _connectPoints also yields null and would
// match it. CheckLine asks the old point about the new one and PointLeft asks the reverse, so a
// joined pair has to be listed on both points for the trace to go on.
bool PointController::ConnectsTo(const PointController* p) const {
  if (!p) return false;
  return std::any_of(_connectPoints.begin(), _connectPoints.end(),
                     [p](const Ref<PointController>& c) { return c.Get() == p; });
}

void PointController::PlayEffect() {
  if (!_isMainPoint) return;
  if (ParticleSystem* fx = _fxPoint.Get()) fx->Play();
}

void PointController::OnPointerEnter(const PointerEventData&) {
  if (DrawPatternController* c = _drawPatternController.Get()) c->PointEntered(this);
}

void PointController::OnPointerExit(const PointerEventData&) {
  if (DrawPatternController* c = _drawPatternController.Get()) c->PointLeft(this);
}

// ---- DrawPatternController

void DrawPatternController::Awake() {
  // An empty slot still uses up its index, so the other points keep their numbers and the line
  // keys do not shift.
  for (size_t i = 0; i < _pointControllers.size(); ++i)
    if (PointController* p = _pointControllers[i].Get()) p->pointNumber = PointNumber(static_cast<int>(i));
  for (auto& l : _lines)
    if (LineRenderer* line = l.Get()) line->SetPositionCount(0);
}

void DrawPatternController::SetAlpha(float a) {
  if (SpriteRenderer* s = _spritePattern.Get()) s->color = s->color.WithAlpha(a);
  for (auto& look : _looks)
    if (SpriteRenderer* s = look.Get()) s->color = s->color.WithAlpha(a);
}

DrawPatternController* DrawPatternController::Show() {
  if (SimpleAudioManager* audio = audioManager.Get(); audio && _symbolShowClip) audio->PlayerAudio(_symbolShowClip);
  for (auto& p : _pointControllers)
    if (PointController* point = p.Get()) point->EnableInteract.SetValue(false);
  // Made transparent before activation, so the symbol does not appear at full strength ahead of
  // its fade.
  SetAlpha(0);
  gameObject()->SetActive(true);
  _fade.Kill();
  SpriteRenderer* picture = _spritePattern.Get();
  Ref<DrawPatternController> self = this;
  Ref<SpriteRenderer> r = picture;
  _fade = Tweens::Value<float>([r] { return r ? r->color.a : 1.0f; },
                               [self](float a) {
                                 if (DrawPatternController* c = self.Get()) c->SetAlpha(a);
                               },
                               1.0f, showDuration, picture)
              .OnComplete([self] {
                if (DrawPatternController* c = self.Get())
                  for (auto& p : c->_pointControllers)
                    if (PointController* point = p.Get()) point->EnableInteract.SetValue(true);
              });
  return this;
}

void DrawPatternController::Hide() {
  // Stopped first, so a fade still running cannot finish later and make a hidden symbol's points
  // traceable.
  _fade.Kill();
  for (auto& p : _pointControllers)
    if (PointController* point = p.Get()) point->EnableInteract.SetValue(false);
  gameObject()->SetActive(false);
  ResetPoints();
}

void DrawPatternController::ResetPoints() {
  _lastPoint.Reset();
  _currentPoint.Reset();
  for (auto& l : _lines)
    if (LineRenderer* line = l.Get()) line->SetPositionCount(0);
  _dictLines.clear();
  for (auto& p : _pointControllers)
    if (PointController* point = p.Get()) point->IsActive.SetValue(false);
  IsPatternDone.SetValue(false);
}

void DrawPatternController::PointEntered(PointController* point) {
  if (!point || !point->EnableInteract.Value()) return;
  if (!point->IsActive.Value()) CheckPatternDone(point);
  _currentPoint = point;
  CheckLine(point);
}

void DrawPatternController::PointLeft(PointController* point) {
  if (!point) return;
  // Leaving a point that is not joined to _lastPoint keeps the trace where it was, so the finger
  // can stray and come back. After a reset _lastPoint is null, which ConnectsTo refuses.
  if (point->ConnectsTo(_lastPoint.Get())) _lastPoint = point;
  _currentPoint.Reset();
}

// Starts the trace and lights points; completion itself is decided in CheckLine. The first point
// is lit at once, while a later one only plays its effect here and is lit when the trace goes on
// from it to an unlit point.
void DrawPatternController::CheckPatternDone(PointController* point) {
  PointController* last = _lastPoint.Get();
  if (!last) {
    _lastPoint = point;
    point->IsActive.SetValue(true);
    point->PlayEffect();
    Debug::Log("Set point 0 at ", Where(point->transform()->Position()));
    return;
  }
  if (last->ConnectsTo(point)) {
    last->IsActive.SetValue(true);
    point->PlayEffect();
  }
}

void DrawPatternController::CheckLine(PointController* point) {
  PointController* last = _lastPoint.Get();
  if (last && last->ConnectsTo(point)) {
    // The points at index 0 and 2 have numbers 1 and 4, so their line is key 5 from either end.
    const int key = last->pointNumber + point->pointNumber;
    if (!_dictLines.count(key)) {
      Debug::Log("Connect point: ", last->gameObject()->name, " and point: ", point->gameObject()->name);
      Debug::Log("line: ", key, " = ", last->pointNumber, " + ", point->pointNumber);
      _dictLines[key] = true;
      if (SimpleAudioManager* audio = audioManager.Get(); audio && _drawClip) audio->PlayerAudio(_drawClip);
      // Taken after the insertion, so the first line uses _lines[0]. A line with no renderer left
      // for it still counts toward completion.
      const size_t index = _dictLines.size() - 1;
      if (index < _lines.size())
        if (LineRenderer* line = _lines[index].Get()) {
          Transform* t = line->transform();
          line->SetPositionCount(2);
          line->SetPosition(0, t->InverseTransformPoint(last->transform()->Position()));
          line->SetPosition(1, t->InverseTransformPoint(point->transform()->Position()));
        }
    }
  }
  IsPatternDone.SetValue(DrawnLines() == _completedLineNum);
}

}  // namespace Thumperoo
