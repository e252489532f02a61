#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"

namespace Engine {

void RenderContext::Begin(const Camera* camera, int width, int height, Color light) {
  _width = width;
  _height = height;
  _light = light;
  Transform* t = camera->transform();
  Quaternion q = t->Rotation();
  _origin = t->Position();
  _ppu = camera->PixelsPerUnit();
  // Rows of the inverse rotation, scaled to pixels: dot with (p - origin) gives pixels.
  _ax = (q * Vector3::right()) * _ppu;
  _ay = (q * Vector3::up()) * _ppu;
  _cx = static_cast<float>(width) * 0.5f;
  _cy = static_cast<float>(height) * 0.5f;
  drawCalls = triangles = 0;
}

void RenderContext::BeginScreen(int width, int height) {
  _width = width;
  _height = height;
  _light = Color::white();
  _origin = Vector3();
  _ax = Vector3::right();
  _ay = Vector3::down();
  _cx = _cy = 0;
  _ppu = 1;
  _lit = false;
  drawCalls = triangles = 0;
}

void RenderContext::ClearBeforeDrawing(SDL_Color color) {
  _clearOwed = true;
  _clearColor = color;
}

void RenderContext::ClearIfOwed() {
  if (!_clearOwed) return;
  _clearOwed = false;
  if (SDL_Renderer* r = Graphics::Renderer()) {
    SDL_SetRenderDrawColor(r, _clearColor.r, _clearColor.g, _clearColor.b, 255);
    SDL_RenderClear(r);
  }
}

static Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

SDL_Color RenderContext::ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

SDL_Color RenderContext::Shade(Color c) const {
  if (!_lit) return ToSdl(c);
  return {Byte(c.r * _light.r), Byte(c.g * _light.g), Byte(c.b * _light.b), Byte(c.a)};
}

void RenderContext::Triangles(SDL_Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) {
  if (vertexCount <= 0 || indexCount <= 0) return;
  if (texture != _texture || blend != _blend) {
    Flush();
    _texture = texture;
    _blend = blend;
  }
  // SDL's software triangle filler reads outside the texture on large textured
  // triangles; pieces no bigger than kMaxPiece pixels stay clear of that.
  bool split = false;
  if (texture) {
    for (int i = 0; i + 2 < indexCount && !split; i += 3) {
      const SDL_FPoint &a = vertices[indices[i]].position, &b = vertices[indices[i + 1]].position,
                       &c = vertices[indices[i + 2]].position;
      split = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x}) > kMaxPiece ||
              std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y}) > kMaxPiece;
    }
  }
  if (!split) {
    int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);
    return;
  }
  for (int i = 0; i + 2 < indexCount; i += 3)
    SplitTriangle(vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]], 0);
}

static SDL_Vertex Midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
  auto mid = [](Uint8 x, Uint8 y) { return static_cast<Uint8>((x + y + 1) / 2); };
  return {{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
          {mid(a.color.r, b.color.r), mid(a.color.g, b.color.g), mid(a.color.b, b.color.b), mid(a.color.a, b.color.a)},
          {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

void RenderContext::SplitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
  float w = std::max({a.position.x, b.position.x, c.position.x}) - std::min({a.position.x, b.position.x, c.position.x});
  float h = std::max({a.position.y, b.position.y, c.position.y}) - std::min({a.position.y, b.position.y, c.position.y});
  if ((w <= kMaxPiece && h <= kMaxPiece) || depth > 16) {
    int base = static_cast<int>(_vertices.size());
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
    _indices.push_back(base);
    _indices.push_back(base + 1);
    _indices.push_back(base + 2);
    return;
  }
  // Halve the longest edge.
  auto len = [](const SDL_Vertex& p, const SDL_Vertex& q) {
    float dx = p.position.x - q.position.x, dy = p.position.y - q.position.y;
    return dx * dx + dy * dy;
  };
  float ab = len(a, b), bc = len(b, c), ca = len(c, a);
  if (ab >= bc && ab >= ca) {
    SDL_Vertex m = Midpoint(a, b);
    SplitTriangle(a, m, c, depth + 1);
    SplitTriangle(m, b, c, depth + 1);
  } else if (bc >= ca) {
    SDL_Vertex m = Midpoint(b, c);
    SplitTriangle(a, b, m, depth + 1);
    SplitTriangle(a, m, c, depth + 1);
  } else {
    SDL_Vertex m = Midpoint(c, a);
    SplitTriangle(a, b, m, depth + 1);
    SplitTriangle(m, b, c, depth + 1);
  }
}

void RenderContext::Quad(SDL_Texture* texture, BlendMode blend, const Vector2 corners[4], const Vector2 uv[4],
                         const SDL_Color colors[4]) {
  if (texture && CopyQuad(texture, blend, corners, uv, colors)) return;
  if (texture && TurnedCopy(texture, blend, corners, uv, colors)) return;
  if (!texture && FillQuad(blend, corners, colors)) return;
  SDL_Vertex v[5];
  for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, colors[i], {uv[i].x, uv[i].y}};
  // The software renderer draws an axis-aligned textured quad as a plain blit, which can
  // flip a picture but not turn it: a quarter-turned one comes out mirrored. Drawing it
  // as a fan round its centre keeps it on the triangle path.
  bool quarterTurned = texture && std::fabs(corners[1].x - corners[0].x) < 0.01f &&
                       std::fabs(corners[3].y - corners[0].y) < 0.01f;
  if (quarterTurned) {
    v[4] = v[0];
    v[4].position = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    v[4].tex_coord = {(uv[0].x + uv[2].x) * 0.5f, (uv[0].y + uv[2].y) * 0.5f};
    auto avg = [&](Uint8 SDL_Color::*ch) {
      return static_cast<Uint8>((colors[0].*ch + colors[1].*ch + colors[2].*ch + colors[3].*ch + 2) / 4);
    };
    v[4].color = {avg(&SDL_Color::r), avg(&SDL_Color::g), avg(&SDL_Color::b), avg(&SDL_Color::a)};
    static const int fan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    Triangles(texture, blend, v, 5, fan, 12);
    return;
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  Triangles(texture, blend, v, 4, idx, 6);
}

bool RenderContext::CopyQuad(SDL_Texture* texture, BlendMode blend, const Vector2 c[4], const Vector2 uv[4],
                             const SDL_Color colors[4]) {
  // An upright quad of one colour is a plain copy: SDL blits it, which the software
  // renderer does many times faster than filling two triangles.
  const float e = 0.01f;
  if (std::fabs(c[0].y - c[1].y) > e || std::fabs(c[2].y - c[3].y) > e || std::fabs(c[0].x - c[3].x) > e ||
      std::fabs(c[1].x - c[2].x) > e)
    return false;
  for (int i = 1; i < 4; ++i)
    if (std::memcmp(&colors[i], &colors[0], sizeof(SDL_Color)) != 0) return false;
  SDL_Renderer* r = Graphics::Renderer();
  int tw = 0, th = 0;
  if (!r || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
  Flush();
  float u0 = std::min(uv[0].x, uv[1].x), u1 = std::max(uv[0].x, uv[1].x);
  float v0 = std::min(uv[0].y, uv[3].y), v1 = std::max(uv[0].y, uv[3].y);
  SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
               static_cast<int>(std::lround(v0 * static_cast<float>(th))), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(v1 * static_cast<float>(th))) - src.y);
  SDL_FRect dst{std::min(c[0].x, c[1].x), std::min(c[0].y, c[3].y), std::fabs(c[1].x - c[0].x),
                std::fabs(c[0].y - c[3].y)};
  if (dst.w <= 0 || dst.h <= 0) return true;
  // Within a pixel of the texture's own size, copy it pixel for pixel: sharper, and the
  // software renderer copies unscaled pictures three times faster.
  if (std::fabs(dst.w - static_cast<float>(src.w)) < 1.0f && std::fabs(dst.h - static_cast<float>(src.h)) < 1.0f) {
    dst.x = std::round(dst.x + (dst.w - static_cast<float>(src.w)) * 0.5f);
    dst.y = std::round(dst.y + (dst.h - static_cast<float>(src.h)) * 0.5f);
    dst.w = static_cast<float>(src.w);
    dst.h = static_cast<float>(src.h);
  }
  // Mirrored when the corners and the texture run opposite ways.
  bool flipH = (c[1].x < c[0].x) != (uv[1].x < uv[0].x);
  bool flipV = (c[3].y > c[0].y) != (uv[3].y > uv[0].y);
  int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
  SDL_SetTextureColorMod(texture, colors[0].r, colors[0].g, colors[0].b);
  SDL_SetTextureAlphaMod(texture, colors[0].a);
  SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  // Blending a picture without a transparent pixel at full alpha gives the picture itself;
  // the software renderer copies it many times faster than it blends it.
  if (mode == SDL_BLENDMODE_BLEND && colors[0].a == 255 && Graphics::softwareFrame.opaqueCopies &&
      Graphics::IsSoftware() && Graphics::IsOpaque(texture))
    mode = SDL_BLENDMODE_NONE;
  SDL_SetTextureBlendMode(texture, mode);
  // A backdrop copied over the whole target leaves nothing of the clear to see.
  if (mode == SDL_BLENDMODE_NONE && std::round(dst.x) <= 0 && std::round(dst.y) <= 0 &&
      std::round(dst.x + dst.w) >= static_cast<float>(_width) && std::round(dst.y + dst.h) >= static_cast<float>(_height))
    _clearOwed = false;
  ClearIfOwed();
  // An unflipped copy goes the plain way: the software renderer's flipping copy makes and
  // frees scratch pictures on every call.
  if (flip == 0 || !Graphics::softwareFrame.opaqueCopies)
    SDL_RenderCopyF(r, texture, &src, &dst);
  else
    SDL_RenderCopyExF(r, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  // Geometry takes its colour from the vertices; leave the texture unmodulated for it.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  ++drawCalls;
  triangles += 2;
  return true;
}

bool RenderContext::FillQuad(BlendMode blend, const Vector2 c[4], const SDL_Color colors[4]) {
  if (!Graphics::softwareFrame.flatRects || !Graphics::IsSoftware()) return false;
  const float e = 0.01f;
  if (std::fabs(c[0].y - c[1].y) > e || std::fabs(c[2].y - c[3].y) > e || std::fabs(c[0].x - c[3].x) > e ||
      std::fabs(c[1].x - c[2].x) > e)
    return false;
  for (int i = 1; i < 4; ++i)
    if (std::memcmp(&colors[i], &colors[0], sizeof(SDL_Color)) != 0) return false;
  SDL_Renderer* r = Graphics::Renderer();
  if (!r) return false;
  Flush();
  // The pixels the triangle filler covers: it cuts corners to whole pixels (toward zero)
  // and fills the pixels whose centres lie inside.
  const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
  const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
  SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), 0, 0};
  rect.w = static_cast<int>(x1) - rect.x;
  rect.h = static_cast<int>(y1) - rect.y;
  if (rect.w > 0 && rect.h > 0) {
    ClearIfOwed();
    SDL_SetRenderDrawColor(r, colors[0].r, colors[0].g, colors[0].b, colors[0].a);
    SDL_SetRenderDrawBlendMode(r, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(r, &rect);
    ++drawCalls;
    triangles += 2;
  }
  return true;
}

bool RenderContext::TurnedCopy(SDL_Texture* texture, BlendMode blend, const Vector2 c[4], const Vector2 uv[4],
                               const SDL_Color colors[4]) {
  // The software renderer fills a textured triangle with two 64-bit divisions a pixel;
  // its rotating copy turns the picture with steps of fixed-point sums, then blends it
  // like an upright copy. A turned rectangle of one colour goes that way.
  if (_tiling || !Graphics::softwareFrame.rotatedCopies || !Graphics::IsSoftware()) return false;
  for (int i = 1; i < 4; ++i)
    if (std::memcmp(&colors[i], &colors[0], sizeof(SDL_Color)) != 0) return false;
  // Screen directions of the texture's x (left to right) and y (top to bottom).
  const bool uFlipped = uv[1].x < uv[0].x, vFlipped = uv[3].y > uv[0].y;
  const Vector2 across = uFlipped ? c[0] - c[1] : c[1] - c[0];
  const Vector2 down = vFlipped ? c[3] - c[0] : c[0] - c[3];
  const float w = across.magnitude(), h = down.magnitude();
  if (w < 0.5f || h < 0.5f) return false;
  // A rectangle: sides at right angles and the fourth corner where the others put it.
  if (std::fabs(Vector2::Dot(across, down)) > 0.01f * w * h) return false;
  if ((c[0] + c[2] - c[1] - c[3]).magnitude() > 0.05f) return false;
  SDL_Renderer* r = Graphics::Renderer();
  int tw = 0, th = 0;
  if (!r || SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
  Flush();
  float u0 = std::min(uv[0].x, uv[1].x), u1 = std::max(uv[0].x, uv[1].x);
  float v0 = std::min(uv[0].y, uv[3].y), v1 = std::max(uv[0].y, uv[3].y);
  SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
               static_cast<int>(std::lround(v0 * static_cast<float>(th))), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(v1 * static_cast<float>(th))) - src.y);
  // Turned so that texture x runs along `across`; mirrored (texture y flipped) when texture
  // x turned onto texture y runs anticlockwise on screen (y down). Flipping y rather than
  // x keeps the renderer's rounding of the turn centre where the triangles put it.
  const bool mirrored = across.x * down.y - across.y * down.x < 0;
  const double degrees = std::atan2(across.y, across.x) * Mathf::Rad2Deg;
  // At the picture's own size (within a pixel) it is turned as it is, not scaled first.
  // The renderer takes whole pixels (it would cut the fraction off).
  float dw = std::max(1.0f, std::round(w)), dh = std::max(1.0f, std::round(h));
  if (std::fabs(w - static_cast<float>(src.w)) < 1.0f && std::fabs(h - static_cast<float>(src.h)) < 1.0f) {
    dw = static_cast<float>(src.w);
    dh = static_cast<float>(src.h);
  }
  const Vector2 centre = (c[0] + c[2]) * 0.5f;
  SDL_FRect dst{std::round(centre.x - dw * 0.5f), std::round(centre.y - dh * 0.5f), dw, dh};
  ClearIfOwed();
  SDL_SetTextureColorMod(texture, colors[0].r, colors[0].g, colors[0].b);
  SDL_SetTextureAlphaMod(texture, colors[0].a);
  SDL_SetTextureBlendMode(texture, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  // Nearest texels, as the triangle filler takes them: hard edges, so pieces laid end to
  // end (ropes, chains) meet without a seam.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_RenderCopyExF(r, texture, &src, &dst, degrees, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  ++drawCalls;
  triangles += 2;
  return true;
}

static SDL_Color LerpColor(SDL_Color a, SDL_Color b, float t) {
  auto l = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(x + (y - x) * t)); };
  return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

void RenderContext::WrappedQuad(SDL_Texture* texture, BlendMode blend, const Vector2 c[4], Vector2 uvMin,
                                Vector2 uvMax, const SDL_Color colors[4]) {
  // Cut points along each axis in the quad's own 0..1 parameter, at whole texture coordinates.
  auto cuts = [](float a, float b, std::vector<float>& out) {
    out.clear();
    out.push_back(0);
    if (std::fabs(b - a) > 1e-6f) {
      float lo = std::min(a, b), hi = std::max(a, b);
      // Guard against absurd repeat counts from a runaway scale.
      if (hi - lo > 256) hi = lo + 256;
      for (float k = std::floor(lo) + 1; k < hi; k += 1) out.push_back((k - a) / (b - a));
      std::sort(out.begin() + 1, out.end());
    }
    out.push_back(1);
  };
  static std::vector<float> su, sv;  // never re-entered: Quad below queues, it draws nothing
  cuts(uvMin.x, uvMax.x, su);
  cuts(uvMin.y, uvMax.y, sv);
  auto at = [&](float s, float t) {  // bilinear over the corners
    Vector2 bottom = c[0] + (c[1] - c[0]) * s;
    Vector2 top = c[3] + (c[2] - c[3]) * s;
    return bottom + (top - bottom) * t;
  };
  auto colorAt = [&](float s, float t) {
    return LerpColor(LerpColor(colors[0], colors[1], s), LerpColor(colors[3], colors[2], s), t);
  };
  for (size_t i = 0; i + 1 < su.size(); ++i) {
    float s0 = su[i], s1 = su[i + 1];
    float u0 = uvMin.x + (uvMax.x - uvMin.x) * s0, u1 = uvMin.x + (uvMax.x - uvMin.x) * s1;
    float cell = std::floor((u0 + u1) * 0.5f);
    u0 -= cell;
    u1 -= cell;
    for (size_t j = 0; j + 1 < sv.size(); ++j) {
      float t0 = sv[j], t1 = sv[j + 1];
      float v0 = uvMin.y + (uvMax.y - uvMin.y) * t0, v1 = uvMin.y + (uvMax.y - uvMin.y) * t1;
      float cellV = std::floor((v0 + v1) * 0.5f);
      v0 -= cellV;
      v1 -= cellV;
      Vector2 p[4] = {at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1)};
      // Texture v runs down the picture while t runs up it.
      Vector2 uv[4] = {{u0, 1 - v0}, {u1, 1 - v0}, {u1, 1 - v1}, {u0, 1 - v1}};
      SDL_Color col[4] = {colorAt(s0, t0), colorAt(s1, t0), colorAt(s1, t1), colorAt(s0, t1)};
      _tiling = su.size() > 2 || sv.size() > 2;
      Quad(texture, blend, p, uv, col);
      _tiling = false;
    }
  }
}

void RenderContext::Flush() {
  if (_indices.empty()) return;
  SDL_Renderer* r = Graphics::Renderer();
  if (r) {
    ClearIfOwed();
    SDL_BlendMode mode = _blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (_texture) {
      SDL_SetTextureBlendMode(_texture, mode);
    } else {
      SDL_SetRenderDrawBlendMode(r, mode);
    }
    SDL_RenderGeometry(r, _texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                       static_cast<int>(_indices.size()));
    ++drawCalls;
    triangles += static_cast<int>(_indices.size()) / 3;
  }
  _vertices.clear();
  _indices.clear();
}

}  // namespace Engine
