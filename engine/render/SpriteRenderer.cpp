/*
 * Draws a sprite as a textured quad, and cuts it by masks or dissolves it on the CPU when needed.
 * Draw turns the transform into a pose, culls the quad, gathers the masks that apply and picks a
 * rasterisation. A fade below one or a mask sends it on to DerivedTexture, which writes altered
 * pixels into a texture the renderer owns and reuses while a key of its inputs holds. Masks enter
 * one shared list on construction and leave it on destruction; coverage is tested point by point
 * in world space.
 */
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderContext.h"
#include "engine/render/SortingLayer.h"

namespace Engine {

namespace {

std::vector<SpriteMask*>& Masks() {
  static std::vector<SpriteMask*> all;
  return all;
}

struct Pose {
  Vector3 origin, ax, ay;  // world = origin + ax * x + ay * y for local (x, y)
};

Pose PoseOf(const Transform* t) {
  Vector3 p = t->Position(), s = t->LossyScale();
  Quaternion r = t->Rotation();
  return {p, r * Vector3(s.x, 0, 0), r * Vector3(0, s.y, 0)};
}

// Local (x, y) of a world point under a pose, or false when the pose is degenerate.
bool Invert(const Pose& pose, Vector3 w, float& x, float& y) {
  Vector3 d = w - pose.origin;
  // Cramer's rule on the x and y parts alone; z is ignored. With ax (2, 0) and ay (0, 3) det is 6,
  // so an offset of (4, 3) gives local (2, 1). A sprite turned edge-on or scaled to zero has det
  // near 0.
  float a = pose.ax.x, b = pose.ay.x, c = pose.ax.y, e = pose.ay.y;
  float det = a * e - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  x = (d.x * e - b * d.y) / det;
  y = (a * d.y - c * d.x) / det;
  return true;
}

void Mix(uint64_t& h, float v) {
  int32_t q = static_cast<int32_t>(std::lround(v * 4096.0f));
  h = (h ^ static_cast<uint32_t>(q)) * 1099511628211ull;
}

// Smooth value noise over picture pixels, in [0, 1].
float Hash(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}
float ValueNoise(float x, float y) {
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  // Smoothstep weights flatten out at the lattice points, so no creases show where cells meet:
  // 0.25 becomes 0.15625, while 0.5 stays put.
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = Hash(xi, yi), b = Hash(xi + 1, yi), c = Hash(xi, yi + 1), d = Hash(xi + 1, yi + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
float DissolveNoise(float x, float y) {
  // The weights add up to 1, so the sum stays in [0, 1]. After the stretch 0.3 becomes 0.16, and
  // anything under about 0.2 becomes 0.
  float n = ValueNoise(x / 22.0f, y / 22.0f) * 0.6f + ValueNoise(x / 9.0f + 31.7f, y / 9.0f) * 0.3f +
            ValueNoise(x / 4.0f, y / 4.0f + 17.3f) * 0.1f;
  // Stretch the bell of summed noise back towards the full range.
  return Mathf::Clamp01((n - 0.5f) * 1.7f + 0.5f);
}

struct MaskSampler {
  const SpriteMask* mask;
  Pose pose;
  const SpriteTexture* tex;
  Vector2 localMin;
  float ppu, srcWidth, srcHeight;
  uint8_t cutoff;
  bool Covers(Vector3 w) const {
    float x, y;
    if (!Invert(pose, w, x, y)) return false;
    // localMin is the bottom-left corner, hence the subtraction from the height: in a 100-pixel
    // picture at 100 pixels per unit with a centred pivot, local y 0.5 lands on row 0.
    float sx = (x - localMin.x) * ppu, sy = srcHeight - (y - localMin.y) * ppu;  // picture pixels, y down
    // Without pixels to test (no renderer yet) the sprite's rectangle stands in.
    if (!tex || !tex->pixels) return sx >= 0 && sy >= 0 && sx < srcWidth && sy < srcHeight;
    int tx = static_cast<int>(std::floor(sx * tex->scale)), ty = static_cast<int>(std::floor(sy * tex->scale));
    if (tx < 0 || ty < 0 || tx >= tex->width || ty >= tex->height) return false;
    const auto* p = static_cast<const uint8_t*>(tex->pixels->pixels) + ty * tex->pixels->pitch + tx * 4;
    return p[3] > cutoff;
  }
};

MaskSampler SamplerFor(const SpriteMask* m) {
  // Without a sprite the source size stays zero, so the rectangle test in Covers fails everywhere
  // and the mask covers nothing.
  MaskSampler s{m, PoseOf(m->transform()), nullptr, {}, 100, 0, 0, 0};
  // Covers compares with a strict >, so a cutoff of 0.5 becomes 128 and needs alpha 129 or more; 0
  // still leaves out fully transparent pixels.
  s.cutoff = static_cast<uint8_t>(std::lround(Mathf::Clamp01(m->alphaCutoff) * 255));
  if (m->sprite) {
    s.tex = m->sprite->IsMissing() ? nullptr : m->sprite->TextureFor(1.0f);
    s.localMin = m->sprite->LocalMin();
    s.ppu = m->sprite->PixelsPerUnit();
    s.srcWidth = m->sprite->SourceSize().x;
    s.srcHeight = m->sprite->SourceSize().y;
  }
  return s;
}

}  // namespace

SpriteRenderer::~SpriteRenderer() {
  // SDL frees textures along with their renderer, so a pointer from an earlier generation is
  // dropped rather than destroyed a second time.
  if (_derived && _derivedGeneration == Graphics::Generation()) SDL_DestroyTexture(_derived);
}

Bounds SpriteRenderer::GetBounds() const {
  if (!sprite) return Bounds(transform()->Position(), Vector3());
  Pose p = PoseOf(transform());
  Vector2 mn = sprite->LocalMin(), sz = sprite->Size();
  Bounds b(p.origin + p.ax * mn.x + p.ay * mn.y, Vector3());
  b.Encapsulate(p.origin + p.ax * (mn.x + sz.x) + p.ay * mn.y);
  b.Encapsulate(p.origin + p.ax * (mn.x + sz.x) + p.ay * (mn.y + sz.y));
  b.Encapsulate(p.origin + p.ax * mn.x + p.ay * (mn.y + sz.y));
  return b;
}

void SpriteRenderer::Draw(RenderContext& ctx) {
  if (!sprite) return;
  const Material* mat = sharedMaterial.get();
  float fade = mat ? mat->Fade() : 1.0f;
  if (fade <= 0.0f) return;

  Pose pose = PoseOf(transform());
  Vector2 mn = sprite->LocalMin(), sz = sprite->Size();
  // The pivot is the local origin, so negating a coordinate mirrors about the pivot: x from -0.2
  // to 0.8 becomes 0.2 to -0.8.
  float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
  // Picture corners bottom-left, bottom-right, top-right, top-left, mirrored by the flips.
  float xs[4] = {mn.x, mn.x + sz.x, mn.x + sz.x, mn.x};
  float ys[4] = {mn.y, mn.y, mn.y + sz.y, mn.y + sz.y};
  Vector2 px[4];
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    px[i] = ctx.ToPixels(pose.origin + pose.ax * (xs[i] * fx) + pose.ay * (ys[i] * fy));
    minX = std::min(minX, px[i].x);
    maxX = std::max(maxX, px[i].x);
    minY = std::min(minY, px[i].y);
    maxY = std::max(maxY, px[i].y);
  }
  if (!ctx.Visible(minX, minY, maxX, maxY)) return;

  std::vector<const SpriteMask*> masks;
  if (maskInteraction != SpriteMaskInteraction::None) {
    for (const SpriteMask* m : SpriteMask::All())
      if (m->IsActiveAndEnabled() && m->Affects(*this)) masks.push_back(m);
    // With no mask nothing can be inside one, so the sprite vanishes; for the outside setting an
    // empty list means a plain draw.
    if (masks.empty() && maskInteraction == SpriteMaskInteraction::VisibleInsideMask) return;
  }

  Vector3 scale = transform()->LossyScale();
  // The larger axis decides, so neither side runs short of pixels: 108 screen pixels per unit, a
  // 100 pixels-per-unit sprite and scale (2, 1) give 2.16.
  float k = ctx.PixelsPerUnit() / sprite->PixelsPerUnit() * std::max(std::fabs(scale.x), std::fabs(scale.y));
  const SpriteTexture* st = sprite->TextureFor(k);
  if (!st || !st->texture) return;
  SDL_Texture* tex = st->texture;
  // The placeholder is drawn as it is: it must stay visible.
  if ((fade < 1.0f || !masks.empty()) && !sprite->IsMissing()) {
    // Derived pixels are stored unflipped and the quad mirrors them, so the flipped axes are
    // passed to test each pixel against the masks at the world point where it will show.
    Pose mirrored{pose.origin, pose.ax * fx, pose.ay * fy};
    tex = DerivedTexture(*st, fade, mat, masks, mirrored.origin, mirrored.ax, mirrored.ay);
    if (!tex) return;
  }

  Color c = mat ? color * mat->MainColor() : color;
  SDL_Color col = ctx.Shade(c);
  SDL_Color cols[4] = {col, col, col, col};
  BlendMode blend = mat ? mat->blend : BlendMode::Alpha;
  Vector2 offset = mat ? mat->MainTextureOffset() : Vector2();
  Vector2 tiling = mat ? mat->MainTextureScale() : Vector2(1, 1);
  if (offset != Vector2() || tiling != Vector2(1, 1)) {
    ctx.WrappedQuad(tex, blend, px, offset, offset + tiling, cols);
  } else {
    static const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    ctx.Quad(tex, blend, px, uv, cols);
  }
}

SDL_Texture* SpriteRenderer::DerivedTexture(const SpriteTexture& base, float fade, const Material* mat,
                                            const std::vector<const SpriteMask*>& masks, Vector3 origin,
                                            Vector3 ax, Vector3 ay) {
  SDL_Renderer* r = Graphics::Renderer();
  if (!r || !base.pixels) return base.texture;
  int steps = 96;
  // Taking the fade in 96 steps lets a slow dissolve reuse its pixels within a step: 0.503 becomes
  // 48/96 = 0.5.
  float fadeStep = std::round(Mathf::Clamp01(fade) * static_cast<float>(steps)) / static_cast<float>(steps);
  Color edge = mat ? mat->GetColor("_EdgeColor", Color(1.0f, 0.55f, 0.1f, 1)) : Color(1.0f, 0.55f, 0.1f, 1);
  float edgeWidth = mat ? Mathf::Clamp01(mat->GetFloat("_EdgeWidth", 0.08f)) : 0.08f;

  std::vector<MaskSampler> samplers;
  for (const SpriteMask* m : masks) samplers.push_back(SamplerFor(m));

  uint64_t key = 1469598103934665603ull;
  Mix(key, static_cast<float>(reinterpret_cast<uintptr_t>(&base) & 0xffffff));
  Mix(key, static_cast<float>(base.width * 8192 + base.height));
  Mix(key, fadeStep);
  Mix(key, edgeWidth);
  Mix(key, edge.r + edge.g * 3 + edge.b * 7);
  Mix(key, static_cast<float>(maskInteraction));
  // Poses count only when masks are in play: a dissolving sprite that merely moves keeps its
  // texture, while a masked one is worked out again when it or a mask shifts.
  if (!samplers.empty()) {
    for (Vector3 v : {origin, ax, ay}) {
      Mix(key, v.x);
      Mix(key, v.y);
    }
    for (auto& s : samplers) {
      Mix(key, static_cast<float>(reinterpret_cast<uintptr_t>(s.tex) & 0xffffff));
      for (Vector3 v : {s.pose.origin, s.pose.ax, s.pose.ay}) {
        Mix(key, v.x);
        Mix(key, v.y);
      }
    }
  }
  int gen = Graphics::Generation();
  if (_derived && _derivedGeneration == gen && _derivedKey == key) return _derived;

  // A changed key alone rewrites the pixels in place; a new texture is made only for another
  // generation or picture size.
  if (!_derived || _derivedGeneration != gen || _derivedW != base.width || _derivedH != base.height) {
    if (_derived && _derivedGeneration == gen) SDL_DestroyTexture(_derived);
    const Uint32 format = Graphics::TextureFormat() != static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN)
                              ? Graphics::TextureFormat()
                              : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    _derived = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, base.width, base.height);
    _derivedGeneration = gen;
    _derivedW = base.width;
    _derivedH = base.height;
    if (!_derived) return nullptr;
    SDL_SetTextureBlendMode(_derived, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_derived, SDL_ScaleModeLinear);
  }
  _derivedKey = key;

  static std::vector<uint8_t> out;
  out.resize(static_cast<size_t>(base.width) * static_cast<size_t>(base.height) * 4);
  const auto* src = static_cast<const uint8_t*>(base.pixels->pixels);
  float inv = 1.0f / (base.scale * sprite->PixelsPerUnit());
  Vector2 mn = sprite->LocalMin();
  float top = mn.y + sprite->Size().y;
  bool inside = maskInteraction == SpriteMaskInteraction::VisibleInsideMask;
  // The added edgeWidth makes room for the edge band: with fade 0.5 and width 0.08 the threshold
  // is 0.54, so noise above 0.54 is cleared, noise between 0.46 and 0.54 is tinted and the rest is
  // untouched.
  float threshold = fadeStep * (1 + edgeWidth);
  for (int j = 0; j < base.height; ++j) {
    const uint8_t* row = src + j * base.pixels->pitch;
    uint8_t* dst = out.data() + static_cast<size_t>(j) * static_cast<size_t>(base.width) * 4;
    float ly = top - (static_cast<float>(j) + 0.5f) * inv;
    for (int i = 0; i < base.width; ++i) {
      const uint8_t* p = row + i * 4;
      uint8_t* q = dst + i * 4;
      std::memcpy(q, p, 4);
      if (p[3] == 0) continue;
      if (!samplers.empty()) {
        float lx = mn.x + (static_cast<float>(i) + 0.5f) * inv;
        Vector3 w = origin + ax * lx + ay * ly;
        bool covered = false;
        for (auto& s : samplers)
          if (s.Covers(w)) {
            covered = true;
            break;
          }
        // Masks act as a union. Inside mode clears the pixels no mask covers, outside mode those
        // that at least one does.
        if (covered != inside) {
          q[3] = 0;
          continue;
        }
      }
      if (fadeStep < 1.0f) {
        // Dividing by the scale puts the noise in source pixels, so the pattern keeps its place on
        // the picture when the raster size changes.
        float n = DissolveNoise(static_cast<float>(i) / base.scale, static_cast<float>(j) / base.scale);
        if (n > threshold) {
          q[3] = 0;
        } else if (n > threshold - edgeWidth) {
          float t = (n - (threshold - edgeWidth)) / std::max(edgeWidth, 1e-4f);
          q[0] = static_cast<uint8_t>(q[0] + (edge.r * 255 - q[0]) * t);
          q[1] = static_cast<uint8_t>(q[1] + (edge.g * 255 - q[1]) * t);
          q[2] = static_cast<uint8_t>(q[2] + (edge.b * 255 - q[2]) * t);
        }
      }
    }
  }
  Uint32 format = SDL_PIXELFORMAT_RGBA32;
  SDL_QueryTexture(_derived, &format, nullptr, nullptr, nullptr);
  if (format != SDL_PIXELFORMAT_RGBA32) {
    // The pixels were worked out as RGBA; the texture is in the target's layout.
    static std::vector<uint8_t> converted;
    converted.resize(out.size());
    SDL_ConvertPixels(base.width, base.height, SDL_PIXELFORMAT_RGBA32, out.data(), base.width * 4, format,
                      converted.data(), base.width * 4);
    SDL_UpdateTexture(_derived, nullptr, converted.data(), base.width * 4);
  } else {
    SDL_UpdateTexture(_derived, nullptr, out.data(), base.width * 4);
  }
  return _derived;
}

// ---- SpriteMask

SpriteMask::SpriteMask() {
  Graphics::Install();
  _registryIndex = Masks().size();
  Masks().push_back(this);
}

SpriteMask::~SpriteMask() {
  auto& r = Masks();
  // Swap and pop: the last mask moves into the freed slot and takes over its index, so removal
  // needs no search but can reorder All(). The last mask is simply copied onto itself and popped.
  r[_registryIndex] = r.back();
  r[_registryIndex]->_registryIndex = _registryIndex;
  r.pop_back();
}

const std::vector<SpriteMask*>& SpriteMask::All() { return Masks(); }

bool SpriteMask::Affects(const Renderer& r) const {
  if (!isCustomRangeActive) return true;
  // The factor 2^33 is wider than the whole range of a 32-bit order, so no order can carry a
  // renderer into another layer.
  auto key = [](int layer, int order) { return static_cast<int64_t>(layer) * (1ll << 33) + order; };
  int64_t k = key(r.SortingLayerValue(), r.sortingOrder);
  int64_t back = key(SortingLayer::GetLayerValueFromName(backSortingLayerName), backSortingOrder);
  int64_t front = key(SortingLayer::GetLayerValueFromName(frontSortingLayerName), frontSortingOrder);
  // The back bound is excluded and the front one included: from Default 0 to Foreground 0, Default
  // 0 is unaffected while Default 1 and Foreground 0 are affected.
  return k > back && k <= front;
}

bool SpriteMask::Covers(Vector3 world) const { return sprite && SamplerFor(this).Covers(world); }

}  // namespace Engine
