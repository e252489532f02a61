#pragma once
// Lines and trails: strips of quads through a list of points, with widths and colours
// from start to end, mitred joins, and a material whose main texture runs along the
// strip ("_MainTex" offset and scale scroll and tile it).
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Curves.h"
#include "engine/render/Renderer.h"

namespace Engine {

// Stretch maps the texture once over the whole length (times the material's scale);
// Tile repeats it every world unit.
enum class LineTextureMode { Stretch, Tile };

struct StripStyle {
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  LinearCurve widthCurve;  // when it has keys, replaces start and end width
  Color startColor = Color::white();
  Color endColor = Color::white();
  ColorGradient colorGradient;  // when it has keys, replaces start and end colour
  LineTextureMode textureMode = LineTextureMode::Stretch;

  float WidthAt(float t) const {
    return (widthCurve.keys.empty() ? Mathf::LerpUnclamped(startWidth, endWidth, t) : widthCurve.Evaluate(t)) *
           widthMultiplier;
  }
  Color ColorAt(float t) const {
    return colorGradient.keys.empty() ? Color::Lerp(startColor, endColor, t) : colorGradient.Evaluate(t);
  }
};

class LineRenderer : public Renderer, public StripStyle {
 public:
  // Points are world positions, or local to the transform when false.
  bool useWorldSpace = true;
  // Joins the last point back to the first.
  bool loop = false;

  int PositionCount() const { return static_cast<int>(_positions.size()); }
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vector3>& positions) { _positions = positions; }
  const std::vector<Vector3>& Positions() const { return _positions; }

  void Draw(RenderContext& ctx) override;

 private:
  std::vector<Vector3> _positions;
};

// Leaves a fading strip behind a moving object: a point every minVertexDistance of
// movement while emitting; each point lives `time` seconds of game time. Width and
// colour run from start at the object to end at the oldest point.
class TrailRenderer : public Renderer, public StripStyle {
 public:
  TrailRenderer();
  ~TrailRenderer() override;
  float time = 5;
  float minVertexDistance = 0.1f;
  bool emitting = true;

  void Clear() { _points.clear(); }
  int PositionCount() const { return static_cast<int>(_points.size()); }
  Vector3 GetPosition(int index) const;
  void AddPosition(Vector3 position);

  void Draw(RenderContext& ctx) override;
  // Drops expired points and records new ones; the frame's render pass calls it.
  static void AdvanceAll();

 private:
  struct Point {
    Vector3 position;
    float time;
  };
  std::vector<Point> _points;
  size_t _trailIndex = 0;
  void Advance(float now);
};

// Draws a strip through points with per-point width, colour and texture coordinate.
void DrawStrip(RenderContext& ctx, const Material* material, const std::vector<Vector3>& points,
               const std::vector<float>& widths, const std::vector<Color>& colors, const std::vector<float>& u,
               bool loop);

}  // namespace Engine
