// Draws the UI toolkit's list of screen-space commands on top of the world.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"

namespace Engine {

namespace {

// Turns points about a centre, clockwise as seen on screen (y runs down).
struct Turn {
  Vector2 centre;
  float c = 1, s = 0;
  Turn(Vector2 ctr, float degrees) : centre(ctr) {
    float a = degrees * Mathf::Deg2Rad;
    c = std::cos(a);
    s = std::sin(a);
  }
  Vector2 operator()(Vector2 p) const {
    Vector2 d = p - centre;
    return {centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
  }
};

void DrawImage(RenderContext& ctx, const UiDrawCommand& cmd) {
  Rect r = cmd.rect;
  if (r.width <= 0 || r.height <= 0 || cmd.color.a <= 0) return;
  SDL_Texture* tex = nullptr;
  if (!cmd.sprite.empty()) {
    auto sprite = Sprite::Load(cmd.sprite);
    Vector2 src = sprite->SourceSize();
    float k = std::max(r.width / std::max(src.x, 1.0f), r.height / std::max(src.y, 1.0f));
    const SpriteTexture* st = sprite->TextureFor(k);
    if (!st || !st->texture) return;
    tex = st->texture;
  }
  SDL_Color col = ctx.Shade(cmd.color);
  Turn turn(r.center(), cmd.rotationDegrees);
  float f = Mathf::Clamp01(cmd.fillAmount);
  if (cmd.fill == UiFillMethod::None || f >= 1.0f) {
    Vector2 px[4] = {turn({r.xMin(), r.yMax()}), turn({r.xMax(), r.yMax()}), turn({r.xMax(), r.yMin()}),
                     turn({r.xMin(), r.yMin()})};
    static const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Color cols[4] = {col, col, col, col};
    ctx.Quad(tex, BlendMode::Alpha, px, uv, cols);
    return;
  }
  if (f <= 0) return;
  if (cmd.fill == UiFillMethod::Horizontal || cmd.fill == UiFillMethod::Vertical) {
    // The shown part of the rect in 0..1 of its width (left to right) and height (top to bottom).
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (cmd.fill == UiFillMethod::Horizontal) {
      if (cmd.fillFromEnd) u0 = 1 - f; else u1 = f;
    } else {
      if (cmd.fillFromEnd) v1 = f; else v0 = 1 - f;  // bars fill upwards unless from the end
    }
    auto at = [&](float u, float v) { return turn({r.x + r.width * u, r.y + r.height * v}); };
    Vector2 px[4] = {at(u0, v1), at(u1, v1), at(u1, v0), at(u0, v0)};
    Vector2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    SDL_Color cols[4] = {col, col, col, col};
    ctx.Quad(tex, BlendMode::Alpha, px, uv, cols);
    return;
  }
  // Radial: a fan from the centre, from the origin's side turning clockwise (anticlockwise
  // from the end), through the rect's corners so its edges stay straight. Angles are
  // measured clockwise from straight up.
  Vector2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float sweep = f * 360.0f, dirSign = cmd.fillFromEnd ? -1.0f : 1.0f;
  static const float kOriginAngle[4] = {180, 90, 0, 270};  // bottom, right, top, left
  float start = kOriginAngle[std::clamp(cmd.radialOrigin, 0, 3)];
  std::vector<float> angles;  // from the start, along the fill
  int steps = std::max(2, static_cast<int>(std::ceil(sweep / 6.0f)));
  for (int i = 0; i <= steps; ++i) angles.push_back(sweep * static_cast<float>(i) / static_cast<float>(steps));
  float diag = std::atan2(hw, hh) * Mathf::Rad2Deg;
  for (float corner : {diag, 180 - diag, 180 + diag, 360 - diag}) {
    float rel = std::fmod((corner - start) * dirSign + 720.0f, 360.0f);
    if (rel < sweep) angles.push_back(rel);
  }
  std::sort(angles.begin(), angles.end());
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  auto vertex = [&](Vector2 p) {
    Vector2 q = turn(p);
    float u = (p.x - r.x) / r.width, w = (p.y - r.y) / r.height;
    v.push_back({{q.x, q.y}, col, {u, w}});
  };
  vertex(c);
  for (float deg : angles) {
    float a = (start + deg * dirSign) * Mathf::Deg2Rad;
    float dx = std::sin(a), dy = -std::cos(a);
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f);
    vertex({c.x + dx * t, c.y + dy * t});
  }
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
    idx.push_back(0);
    idx.push_back(i);
    idx.push_back(i + 1);
  }
  ctx.Triangles(tex, BlendMode::Alpha, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void DrawText(RenderContext& ctx, const UiDrawCommand& cmd) {
  if (cmd.text.empty() || cmd.color.a <= 0) return;
  int px = static_cast<int>(std::lround(cmd.fontSize));
  if (px < 2) return;
  int wrap = cmd.rect.width > 0 ? static_cast<int>(std::ceil(cmd.rect.width)) : 0;
  const TextTexture* tt = TextCache::Get(cmd.text, px, cmd.bold, wrap, cmd.align);
  if (!tt) return;
  Rect r = cmd.rect;
  float w = static_cast<float>(tt->width), h = static_cast<float>(tt->height);
  float x = cmd.align == UiTextAlign::Left ? r.x : (cmd.align == UiTextAlign::Right ? r.xMax() - w : r.center().x - w * 0.5f);
  float y = r.center().y - h * 0.5f;
  Turn turn(r.center(), cmd.rotationDegrees);
  Vector2 p[4] = {turn({x, y + h}), turn({x + w, y + h}), turn({x + w, y}), turn({x, y})};
  static const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  SDL_Color col = ctx.Shade(cmd.color);
  SDL_Color cols[4] = {col, col, col, col};
  ctx.Quad(tt->texture, BlendMode::Alpha, p, uv, cols);
}

}  // namespace

void DrawUiList(RenderContext& ctx) {
  SDL_Renderer* renderer = Graphics::Renderer();
  UiDrawList& list = UiDrawList::Frame();
  bool clipping = false;
  SDL_Rect current{};
  for (const UiDrawCommand& cmd : list.commands) {
    if (cmd.clipped) {
      SDL_Rect want{static_cast<int>(std::floor(cmd.clip.x)), static_cast<int>(std::floor(cmd.clip.y)),
                    static_cast<int>(std::ceil(cmd.clip.width)), static_cast<int>(std::ceil(cmd.clip.height))};
      if (want.w <= 0 || want.h <= 0) continue;
      if (!clipping || want.x != current.x || want.y != current.y || want.w != current.w || want.h != current.h) {
        ctx.Flush();
        SDL_RenderSetClipRect(renderer, &want);
        current = want;
        clipping = true;
      }
    } else if (clipping) {
      ctx.Flush();
      SDL_RenderSetClipRect(renderer, nullptr);
      clipping = false;
    }
    if (cmd.kind == UiDrawKind::Image)
      DrawImage(ctx, cmd);
    else
      DrawText(ctx, cmd);
  }
  ctx.Flush();
  if (clipping) SDL_RenderSetClipRect(renderer, nullptr);
  list.Clear();
}

}  // namespace Engine
