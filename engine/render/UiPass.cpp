// Draws the UI toolkit's list of screen-space commands on top of the world.
#include <SDL.h>

#include <algorithm>
#include <array>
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

// Texture pixels per picture pixel for an image command's rect.
float ScaleFor(const Sprite& sprite, const Rect& r) {
  Vector2 src = sprite.SourceSize();
  return std::max(r.width / std::max(src.x, 1.0f), r.height / std::max(src.y, 1.0f));
}

// The picture of an image command, rasterised for its rect.
const SpriteTexture* PictureFor(const UiDrawCommand& cmd) {
  auto sprite = Sprite::Load(cmd.sprite);
  return sprite->TextureFor(ScaleFor(*sprite, cmd.rect));
}

const TextTexture* TextFor(const UiDrawCommand& cmd) {
  int px = static_cast<int>(std::lround(cmd.fontSize));
  if (cmd.text.empty() || px < 2) return nullptr;
  int wrap = cmd.rect.width > 0 ? static_cast<int>(std::ceil(cmd.rect.width)) : 0;
  return TextCache::Get(cmd.text, px, cmd.bold, wrap, cmd.align);
}

void DrawImage(RenderContext& ctx, const UiDrawCommand& cmd) {
  Rect r = cmd.rect;
  if (r.width <= 0 || r.height <= 0 || cmd.color.a <= 0) return;
  SDL_Texture* tex = nullptr;
  if (!cmd.sprite.empty()) {
    const SpriteTexture* st = PictureFor(cmd);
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
  const TextTexture* tt = TextFor(cmd);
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

// Draws commands [begin, end) onto the current target.
void DrawCommands(RenderContext& ctx, const std::vector<UiDrawCommand>& commands, size_t begin, size_t end) {
  SDL_Renderer* renderer = Graphics::Renderer();
  bool clipping = false;
  SDL_Rect current{};
  for (size_t i = begin; i < end; ++i) {
    const UiDrawCommand& cmd = commands[i];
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
}

void DrawCommands(RenderContext& ctx, const std::vector<UiDrawCommand>& commands) {
  DrawCommands(ctx, commands, 0, commands.size());
}

// ---- the kept UI layer
//
// On the software renderer most of the UI's cost is drawing the same pictures every
// frame (the bar, its buttons, scaled to their rects). The part of the draw list that
// stayed the same since the last frame drawn (all of it, or everything before an animated
// button or a dragged row) is drawn once into a layer of its own, and each frame the layer
// is laid over the world and the rest of the list drawn on top, until that part changes.
// Blending onto a clear layer leaves its colours multiplied by their alpha; dividing that
// out once makes the layer's plain blend over the world give what drawing the commands
// there gives (to a level of rounding at see-through pixels).

bool SameCommand(const UiDrawCommand& a, const UiDrawCommand& b) {
  auto sameRect = [](const Rect& p, const Rect& q) {
    return p.x == q.x && p.y == q.y && p.width == q.width && p.height == q.height;
  };
  return a.kind == b.kind && sameRect(a.rect, b.rect) && a.rotationDegrees == b.rotationDegrees &&
         a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
         a.fill == b.fill && a.fillAmount == b.fillAmount && a.fillFromEnd == b.fillFromEnd &&
         a.radialOrigin == b.radialOrigin && a.fontSize == b.fontSize && a.align == b.align && a.bold == b.bold &&
         a.clipped == b.clipped && (!a.clipped || sameRect(a.clip, b.clip)) && a.sprite == b.sprite &&
         a.text == b.text;
}

// How many commands from the start the two lists share.
size_t SharedPrefix(const std::vector<UiDrawCommand>& a, const std::vector<UiDrawCommand>& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && SameCommand(a[n], b[n])) ++n;
  return n;
}

// Whether `list` runs on in `a` from `at`.
bool HoldsAt(const std::vector<UiDrawCommand>& a, size_t at, const std::vector<UiDrawCommand>& list) {
  if (at + list.size() > a.size()) return false;
  for (size_t i = 0; i < list.size(); ++i)
    if (!SameCommand(a[at + i], list[i])) return false;
  return true;
}

// A flat rect over a quarter of the screen or more (a panel's dim): as dear to lay from the
// layer as to fill again, and it would make the layer, its rebuilds and its copy as big as
// the screen.
bool BigFlatRect(const UiDrawCommand& cmd, int w, int h) {
  return cmd.kind == UiDrawKind::Image && cmd.sprite.empty() &&
         cmd.rect.width * cmd.rect.height * 4 >= static_cast<float>(w) * static_cast<float>(h);
}

// Screen rects (whole pixels) that hold everything the commands draw: overlapping or
// touching ones merged, so the layer is laid over the world in a few copies.
std::vector<SDL_Rect> CoveredRects(const std::vector<UiDrawCommand>& commands, int width, int height) {
  std::vector<SDL_Rect> rects;
  for (const UiDrawCommand& cmd : commands) {
    Rect r = cmd.rect;
    if (cmd.rotationDegrees != 0) {
      // The turned rect's bounds: a square of its diagonal about its centre.
      float d = std::sqrt(r.width * r.width + r.height * r.height);
      r = Rect(r.center().x - d * 0.5f, r.center().y - d * 0.5f, d, d);
    }
    if (cmd.kind == UiDrawKind::Text) {
      // Text is drawn at its own size, centred on the rect; it may spill over the rect.
      float extra = cmd.fontSize * 2;
      r = Rect(r.x - extra, r.y - extra, r.width + 2 * extra, r.height + 2 * extra);
    }
    float x0 = std::floor(r.xMin()) - 2, y0 = std::floor(r.yMin()) - 2;
    float x1 = std::ceil(r.xMax()) + 2, y1 = std::ceil(r.yMax()) + 2;
    if (cmd.clipped) {
      x0 = std::max(x0, std::floor(cmd.clip.xMin()));
      y0 = std::max(y0, std::floor(cmd.clip.yMin()));
      x1 = std::min(x1, std::ceil(cmd.clip.xMax()));
      y1 = std::min(y1, std::ceil(cmd.clip.yMax()));
    }
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, static_cast<float>(width));
    y1 = std::min(y1, static_cast<float>(height));
    if (x1 <= x0 || y1 <= y0) continue;
    rects.push_back({static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)});
  }
  auto touch = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
  };
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size() && !merged; ++j)
        if (touch(rects[i], rects[j])) {
          SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
          rects.erase(rects.begin() + static_cast<long>(j));
          merged = true;
        }
  }
  return rects;
}

struct UiLayer {
  SDL_Texture* target = nullptr;  // drawn into
  SDL_Texture* shown = nullptr;   // the same with alpha divided out, laid over the world
  int generation = -1, width = 0, height = 0;
  bool valid = false;
  std::vector<UiDrawCommand> list;  // what the layer shows: commands of the list from `first` on
  size_t first = 0;
  std::vector<SDL_Rect> rects;
  std::vector<UiDrawCommand> previous;  // the list of the last frame drawn
  // How much of the start of the list stayed the same in each of the last frames drawn
  // (newest last): the layer takes in only what has stayed put for all of them.
  std::array<size_t, 8> settledRun{};
  size_t settledFrames = 0;
  std::vector<uint8_t> pixels;
  int builds = 0;

  void Free() {
    if (generation == Graphics::Generation()) {
      if (target) SDL_DestroyTexture(target);
      if (shown) SDL_DestroyTexture(shown);
    }
    target = shown = nullptr;
    valid = false;
  }
  bool Make(SDL_Renderer* r, int w, int h) {
    Free();
    const Uint32 format = Graphics::TextureFormat() != static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN)
                              ? Graphics::TextureFormat()
                              : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    target = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
    shown = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    generation = Graphics::Generation();
    width = w;
    height = h;
    if (!target || !shown) {
      Free();
      return false;
    }
    SDL_SetTextureBlendMode(shown, SDL_BLENDMODE_BLEND);
    return true;
  }
};

UiLayer& Layer() {
  static UiLayer layer;
  return layer;
}

// Draws commands [first, end) into the layer; false when the layer cannot be made. A layer
// holding a shorter run of the same commands from `first` only has the rest drawn onto it,
// and only their rects are read back.
bool BuildLayer(RenderContext& ctx, UiLayer& layer, const std::vector<UiDrawCommand>& commands, size_t first,
                size_t end, int w, int h) {
  SDL_Renderer* r = Graphics::Renderer();
  const bool fresh = !layer.target || layer.generation != Graphics::Generation() || layer.width != w || layer.height != h;
  if (fresh && !layer.Make(r, w, h)) return false;
  Uint32 format = 0;
  SDL_QueryTexture(layer.shown, &format, nullptr, nullptr, nullptr);
  SDL_PixelFormat* pf = SDL_AllocFormat(format);
  if (!pf || pf->BytesPerPixel != 4 || !pf->Amask) {
    if (pf) SDL_FreeFormat(pf);
    return false;
  }
  const int alphaByte = pf->Ashift / 8;  // little-endian words: byte n holds bits 8n..8n+7
  SDL_FreeFormat(pf);

  // What the layer holds already: a start of this run, none of it drawn with a stand-in.
  size_t from = first;
  if (!fresh && layer.valid && layer.first == first && first + layer.list.size() <= end &&
      HoldsAt(commands, first, layer.list))
    from = first + layer.list.size();
  ctx.Flush();
  SDL_SetRenderTarget(r, layer.target);
  if (from == first) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  }
  const uint64_t borrowed = Sprite::BorrowCount();
  DrawCommands(ctx, commands, from, end);
  ctx.Flush();
  // A picture drawn with a stand-in of another size is drawn again once its own is made.
  const bool provisional = Sprite::BorrowCount() != borrowed;
  const std::vector<UiDrawCommand> added(commands.begin() + static_cast<long>(from),
                                         commands.begin() + static_cast<long>(end));
  for (const SDL_Rect& rect : CoveredRects(added, w, h)) {
    layer.pixels.resize(static_cast<size_t>(rect.w) * static_cast<size_t>(rect.h) * 4);
    if (SDL_RenderReadPixels(r, &rect, format, layer.pixels.data(), rect.w * 4) != 0) {
      SDL_SetRenderTarget(r, nullptr);
      layer.valid = false;
      return false;
    }
    // c * 255 / a, rounded, through a table of 255 / a in 16.16 (a dimmed screen has every
    // pixel see-through).
    static const auto kInverse = [] {
      std::array<uint32_t, 256> t{};
      for (uint32_t a = 1; a < 256; ++a) t[a] = (255u << 16) / a;
      return t;
    }();
    for (size_t i = 0; i < layer.pixels.size(); i += 4) {
      uint8_t* p = &layer.pixels[i];
      const unsigned a = p[alphaByte];
      if (a == 0 || a == 255) continue;
      const uint32_t inv = kInverse[a];
      for (int k = 0; k < 4; ++k)
        if (k != alphaByte) p[k] = static_cast<uint8_t>(std::min(255u, (p[k] * inv + 32768u) >> 16));
    }
    SDL_UpdateTexture(layer.shown, &rect, layer.pixels.data(), rect.w * 4);
  }
  SDL_SetRenderTarget(r, nullptr);
  layer.list.assign(commands.begin() + static_cast<long>(first), commands.begin() + static_cast<long>(end));
  layer.first = first;
  layer.rects = CoveredRects(layer.list, w, h);
  layer.valid = !provisional;
  ++layer.builds;
  return true;
}

}  // namespace

void DrawUiList(RenderContext& ctx) {
  // Pictures of hidden parts of the UI, made now rather than on their first showing.
  UiDrawList& ahead = UiDrawList::Ahead();
  for (const UiDrawCommand& cmd : ahead.commands) {
    if (cmd.rect.width <= 0 || cmd.rect.height <= 0) continue;
    if (cmd.kind == UiDrawKind::Image && !cmd.sprite.empty()) {
      auto sprite = Sprite::Load(cmd.sprite);
      sprite->Prepare(ScaleFor(*sprite, cmd.rect));
    } else if (cmd.kind == UiDrawKind::Text) {
      TextFor(cmd);
    }
  }
  ahead.Clear();
  UiDrawList& list = UiDrawList::Frame();
  UiLayer& layer = Layer();
  SDL_Renderer* r = Graphics::Renderer();
  int w = 0, h = 0;
  if (r) SDL_GetRendererOutputSize(r, &w, &h);
  if (!r || !Graphics::softwareFrame.cacheUi || !Graphics::IsSoftware() || w <= 0 || h <= 0) {
    layer.valid = false;
    DrawCommands(ctx, list.commands);
    list.Clear();
    return;
  }
  const std::vector<UiDrawCommand>& now = list.commands;
  // The commands that stayed the same since the last frame drawn, and the part of them
  // that has stayed put for several frames: only that goes into the layer, so a press or a
  // panel opening does not rebuild it frame after frame. What changes (an animation, a
  // drag) is drawn as it is, over the layer.
  const size_t settled = SharedPrefix(now, layer.previous);
  layer.settledRun[layer.settledFrames++ % layer.settledRun.size()] = settled;
  size_t steady = settled;
  if (layer.settledFrames < layer.settledRun.size()) steady = 0;
  for (size_t n : layer.settledRun) steady = std::min(steady, n);
  // Dims at the start of the list are filled directly under the layer; one further on ends
  // the run the layer holds.
  size_t lead = 0;
  while (lead < now.size() && BigFlatRect(now[lead], w, h)) ++lead;
  for (size_t i = lead; i < steady; ++i)
    if (BigFlatRect(now[i], w, h)) {
      steady = i;
      break;
    }
  const bool usable = layer.valid && layer.generation == Graphics::Generation() && layer.width == w &&
                      layer.height == h && !layer.list.empty() && layer.first == lead && HoldsAt(now, lead, layer.list);
  size_t held = usable ? lead + layer.list.size() : lead;
  if (steady > held && BuildLayer(ctx, layer, now, lead, steady, w, h))
    held = steady;
  else if (!usable)
    layer.valid = false;
  DrawCommands(ctx, now, 0, lead);
  if (held > lead) {
    for (const SDL_Rect& rect : layer.rects) SDL_RenderCopy(r, layer.shown, &rect, &rect);
    ++ctx.drawCalls;
  }
  DrawCommands(ctx, now, held, now.size());
  std::swap(layer.previous, list.commands);  // this frame's list is kept for the next
  list.Clear();
}

int UiLayerBuilds() { return Layer().builds; }

}  // namespace Engine
