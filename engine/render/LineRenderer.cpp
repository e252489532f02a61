/*
 * Draws lines and trails as textured or plain strips of quads. Both renderers gather a list of
 * world points, let StyleStrip work out a width, colour and texture coordinate for each, and pass
 * the lot to DrawStrip, which offsets the points sideways and emits one quad per segment. A line's
 * points are set by the caller, while a trail collects its own: AdvanceAll drops the old ones and
 * records the object's position before the frame is drawn.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"

namespace Engine {

namespace {
std::vector<TrailRenderer*>& Trails() {
  static std::vector<TrailRenderer*> all;
  return all;
}

Vector2 Perp(Vector2 d) { return {-d.y, d.x}; }
}  // namespace

// Widths, colours and u must each hold one entry per point. Widths are in world units and are
// applied in the xy plane before the conversion to pixels.
void DrawStrip(RenderContext& ctx, const Material* material, const std::vector<Vector3>& points,
               const std::vector<float>& widths, const std::vector<Color>& colors, const std::vector<float>& u,
               bool loop) {
  size_t n = points.size();
  if (n < 2) return;
  // Directions of the segments in world xy; a zero-length segment borrows its neighbour's.
  size_t segs = loop ? n : n - 1;
  std::vector<Vector2> dir(segs);
  for (size_t i = 0; i < segs; ++i) {
    Vector2 d = Vector2(points[(i + 1) % n]) - Vector2(points[i]);
    dir[i] = d.normalized();
  }
  // The forward sweep fills gaps from the segment before, and the backward one then handles
  // zero-length segments at the very start, which have nothing before them.
  for (size_t i = 0; i < segs; ++i)
    if (dir[i] == Vector2() && i > 0) dir[i] = dir[i - 1];
  for (size_t i = segs; i-- > 0;)
    if (dir[i] == Vector2() && i + 1 < segs) dir[i] = dir[i + 1];
  if (dir[0] == Vector2()) return;  // every point in the same place

  // Mitred offsets at each point, capped so sharp turns don't spike.
  std::vector<Vector2> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    // The ends of an open strip have one segment only and use it for both sides; a loop joins its
    // last segment to its first.
    Vector2 a = (i > 0) ? dir[i - 1] : (loop ? dir[segs - 1] : dir[0]);
    Vector2 b = (i < segs) ? dir[i] : a;
    Vector2 normal = Perp(a + b).normalized();
    // The path turns straight back here, so the two directions cancel out and the sum has no
    // normal.
    if (normal == Vector2()) normal = Perp(b);
    float cosHalf = Vector2::Dot(normal, Perp(b));
    // A mitre must grow by 1 / cos(half the turn) to keep the strip's width. A right angle gives 1
    // / 0.707 = 1.41, and the floor of 0.5 stops the growth at 2, reached at a turn of 120
    // degrees.
    float miter = 1.0f / std::max(cosHalf, 0.5f);
    float half = widths[i] * 0.5f * miter;
    Vector3 p = points[i];
    left[i] = ctx.ToPixels(Vector3(p.x + normal.x * half, p.y + normal.y * half, p.z));
    right[i] = ctx.ToPixels(Vector3(p.x - normal.x * half, p.y - normal.y * half, p.z));
  }

  SDL_Texture* tex = nullptr;
  float vMin = 0, vMax = 1;
  BlendMode blend = material ? material->blend : BlendMode::Alpha;
  Color tint = material ? material->MainColor() : Color::white();
  if (material && !material->mainTexture.empty()) {
    auto sprite = Sprite::Load(material->mainTexture);
    float maxWidth = 0;
    for (float w : widths) maxWidth = std::max(maxWidth, w);
    // The scale at which the picture's height matches the widest part of the strip: at 100 pixels
    // per unit, a width of 0.5 and a picture 64 high it is 50 / 64 = 0.78.
    float k = ctx.PixelsPerUnit() * maxWidth / std::max(1.0f, sprite->SourceSize().y);
    if (const SpriteTexture* st = sprite->TextureFor(k)) tex = st->texture;
    vMin = material->MainTextureOffset().y;
    vMax = vMin + material->MainTextureScale().y;
  }
  for (size_t i = 0; i < segs; ++i) {
    size_t j = (i + 1) % n;
    // The closing segment of a loop ends at point 0, whose own u would run the texture backwards.
    // It continues by the previous step instead: u of 0, 0.5, 1 closes from 1 to 1.5.
    float uj = (loop && j == 0) ? u[n - 1] + (u[n - 1] - u[n - 2]) : u[j];
    SDL_Color ci = ctx.Shade(colors[i] * tint), cj = ctx.Shade(colors[j] * tint);
    Vector2 corners[4] = {right[i], right[j], left[j], left[i]};
    SDL_Color cols[4] = {ci, cj, cj, ci};
    if (tex) {
      ctx.WrappedQuad(tex, blend, corners, Vector2(u[i], vMin), Vector2(uj, vMax), cols);
    } else {
      static const Vector2 uv[4] = {};
      ctx.Quad(nullptr, blend, corners, uv, cols);
    }
  }
}

// Shared by lines and trails: per-point widths, colours and texture coordinates from
// the distance along the strip.
static void StyleStrip(const StripStyle& style, const Material* material, const std::vector<Vector3>& pts,
                       const std::vector<float>* fractions, std::vector<float>& widths, std::vector<Color>& colors,
                       std::vector<float>& u) {
  size_t n = pts.size();
  std::vector<float> dist(n, 0);
  for (size_t i = 1; i < n; ++i) dist[i] = dist[i - 1] + Vector3::Distance(pts[i], pts[i - 1]);
  float total = n ? dist[n - 1] : 0;
  Vector2 offset = material ? material->MainTextureOffset() : Vector2();
  Vector2 scale = material ? material->MainTextureScale() : Vector2(1, 1);
  widths.resize(n);
  colors.resize(n);
  u.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // Width and colour follow the given fractions when there are any (a trail's age), else the
    // share of the length; the texture below goes by distance in both cases. Points at distances
    // 0, 1 and 3 get 0, 0.33 and 1, or 0, 1 and 3 when tiled. A strip of no length uses 0.
    float t = fractions ? (*fractions)[i] : (total > 0 ? dist[i] / total : 0);
    widths[i] = style.WidthAt(t);
    colors[i] = style.ColorAt(t);
    float along = style.textureMode == LineTextureMode::Tile ? dist[i] : (total > 0 ? dist[i] / total : 0);
    u[i] = offset.x + scale.x * along;
  }
}

// ---- LineRenderer

void LineRenderer::SetPositionCount(int count) { _positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  // An index out of range is ignored; the list grows only through SetPositionCount.
  if (index < 0 || index >= PositionCount()) return;
  _positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return {};
  return _positions[static_cast<size_t>(index)];
}

void LineRenderer::Draw(RenderContext& ctx) {
  if (_positions.size() < 2) return;
  static std::vector<Vector3> pts;
  static std::vector<float> widths, u;
  static std::vector<Color> colors;
  // A copy, so that the transform below never alters the stored local positions. The buffers are
  // static to save allocating on each draw.
  pts = _positions;
  if (!useWorldSpace) {
    Transform* t = transform();
    for (auto& p : pts) p = t->TransformPoint(p);
  }
  StyleStrip(*this, sharedMaterial.get(), pts, nullptr, widths, colors, u);
  // Closing a line of two points would only draw the same segment back over itself.
  DrawStrip(ctx, sharedMaterial.get(), pts, widths, colors, u, loop && pts.size() > 2);
}

// ---- TrailRenderer

TrailRenderer::TrailRenderer() {
  startWidth = 0.2f;
  endWidth = 0.0f;
  endColor = Color(1, 1, 1, 0);
  _trailIndex = Trails().size();
  Trails().push_back(this);
}

TrailRenderer::~TrailRenderer() {
  auto& r = Trails();
  // The last trail moves into the freed slot and its index is updated, which keeps the registry
  // free of gaps.
  r[_trailIndex] = r.back();
  r[_trailIndex]->_trailIndex = _trailIndex;
  r.pop_back();
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= PositionCount()) return {};
  return _points[static_cast<size_t>(index)].position;
}

// Adds the point however near it is to the last one. It goes at the end with the current time,
// which keeps the list ordered from oldest to newest.
void TrailRenderer::AddPosition(Vector3 position) { _points.push_back({position, Time::time}); }

void TrailRenderer::Advance(float now) {
  // Ages fall along the list, so the search stops at the first point still young enough. This runs
  // even when not emitting, and lets a stopped trail fade away.
  size_t drop = 0;
  while (drop < _points.size() && now - _points[drop].time > time) ++drop;
  if (drop) _points.erase(_points.begin(), _points.begin() + static_cast<long>(drop));
  if (!emitting) return;
  Vector3 head = transform()->Position();
  if (_points.empty() || Vector3::Distance(_points.back().position, head) >= minVertexDistance)
    _points.push_back({head, now});
}

void TrailRenderer::AdvanceAll() {
  float now = Time::time;
  for (TrailRenderer* t : Trails())
    if (t->IsActiveAndEnabled()) t->Advance(now);
}

void TrailRenderer::Draw(RenderContext& ctx) {
  if (_points.empty()) return;
  static std::vector<Vector3> pts;
  static std::vector<float> fractions, widths, u;
  static std::vector<Color> colors;
  pts.clear();
  fractions.clear();
  float now = Time::time;
  // Keeps the division by the lifetime below valid when time is 0.
  float life = std::max(time, 1e-4f);
  // Newest first: the strip starts at the object and ends at the oldest point.
  if (emitting) {
    Vector3 head = transform()->Position();
    // The object has usually moved less than minVertexDistance since the last stored point, so its
    // present position is added to keep the strip attached. It is left out when it would only
    // repeat that point.
    if (Vector3::Distance(head, _points.back().position) > 1e-4f) {
      pts.push_back(head);
      fractions.push_back(0);
    }
  }
  for (size_t i = _points.size(); i-- > 0;) {
    pts.push_back(_points[i].position);
    // The age as a share of the lifetime: with time = 2, a point left 0.5 seconds ago gets 0.25, a
    // quarter of the way to the end width and colour.
    fractions.push_back(Mathf::Clamp01((now - _points[i].time) / life));
  }
  if (pts.size() < 2) return;
  StyleStrip(*this, sharedMaterial.get(), pts, &fractions, widths, colors, u);
  DrawStrip(ctx, sharedMaterial.get(), pts, widths, colors, u, false);
}

}  // namespace Engine
