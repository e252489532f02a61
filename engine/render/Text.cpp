/*
 * Turns strings into white textures with SDL_ttf and keeps them in one process-wide cache, then
 * places them in the world as tinted quads. A lookup goes from text and style to a key, from there
 * to a stored entry, and on a miss through a font opened per size and weight. Entries carry the
 * graphics generation they were made in, so a texture from an earlier generation is neither
 * returned nor destroyed. EndFrame advances the frame count that ages entries, so unused text is
 * freed only while it keeps being called.
 */
#include "engine/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderContext.h"

namespace Engine {

namespace {

const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kKeepFrames = 120;

// A null texture is a valid entry: it remembers that rendering failed, so the same text is not
// rendered again while the entry lasts.
struct Entry {
  TextTexture tex;
  int generation = -1;
  int lastUsed = 0;
};

struct Cache {
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  std::map<std::string, Entry> entries;
  int frame = 0;
  bool reported = false;
};

Cache& C() {
  static Cache* c = new Cache();  // open fonts stay with the run, reachable to the end
  return *c;
}

TTF_Font* Font(int px, bool bold) {
  // The font key uses the clamped size, so requests for 2 and 4 pixels share one font.
  px = std::clamp(px, 4, 512);
  Cache& c = C();
  auto key = std::make_pair(px, bold);
  if (auto it = c.fonts.find(key); it != c.fonts.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
  TTF_Font* f = TTF_OpenFont(bold ? kBold : kRegular, px);
  if (!f && !c.reported) {
    c.reported = true;
    Debug::LogWarning("Missing asset: font ", bold ? kBold : kRegular, " (", TTF_GetError(), ")");
  }
  // Only fonts that opened are stored; a failed open is tried again on the next call, though the
  // warning appears once for both weights.
  if (f) c.fonts[key] = f;
  return f;
}

int TtfAlign(UiTextAlign a) {
  switch (a) {
    case UiTextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case UiTextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_LEFT;
  }
}

}  // namespace

bool TextCache::FontsAvailable() { return Font(16, false) != nullptr; }

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                  UiTextAlign align) {
  SDL_Renderer* r = Graphics::Renderer();
  if (text.empty() || !r) return nullptr;
  Cache& c = C();
  std::string key = text;
  // The separator keeps the text's own digits apart from the style: "Hi" at 20 bold without
  // wrapping starts "Hi", separator, "20b0", then the alignment's number.
  key += '\x1f';
  key += std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(std::max(0, wrapWidth)) +
         std::to_string(static_cast<int>(align));
  auto it = c.entries.find(key);
  if (it != c.entries.end() && it->second.generation == Graphics::Generation()) {
    it->second.lastUsed = c.frame;
    return it->second.tex.texture ? &it->second.tex : nullptr;
  }
  TTF_Font* font = Font(pixelSize, bold);
  if (!font) return nullptr;
  // Alignment is state on the shared font, so it is set before each render rather than once on
  // opening.
  TTF_SetFontWrappedAlign(font, TtfAlign(align));
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(std::max(0, wrapWidth)));
  Entry e;
  e.generation = Graphics::Generation();
  e.lastUsed = c.frame;
  if (s) {
    e.tex.texture = Graphics::MakeTexture(s);
    e.tex.width = s->w;
    e.tex.height = s->h;
    SDL_FreeSurface(s);
  }
  Entry& slot = c.entries[key];
  if (slot.tex.texture && slot.generation == Graphics::Generation()) SDL_DestroyTexture(slot.tex.texture);
  slot = e;
  return slot.tex.texture ? &slot.tex : nullptr;
}

Vector2 TextCache::Measure(const std::string& text, float pixelSize, bool bold, int wrapWidth) {
  if (text.empty()) return {};
  TTF_Font* font = Font(static_cast<int>(std::lround(pixelSize)), bold);
  if (!font) return {};
  // A single unwrapped line can be measured without rasterising it; anything else takes its size
  // from a rendered surface.
  if (wrapWidth <= 0 && text.find('\n') == std::string::npos) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(std::max(0, wrapWidth)));
  if (!s) return {};
  Vector2 size(static_cast<float>(s->w), static_cast<float>(s->h));
  SDL_FreeSurface(s);
  return size;
}

void TextCache::EndFrame() {
  Cache& c = C();
  ++c.frame;
  // Sweeps run every 30 frames, so an entry last used at frame 5 survives the sweep at 120 (age
  // 115) and goes at 150 (age 145).
  if (c.frame % 30 != 0) return;
  int gen = Graphics::Generation();
  for (auto it = c.entries.begin(); it != c.entries.end();) {
    if (c.frame - it->second.lastUsed > kKeepFrames || it->second.generation != gen) {
      if (it->second.tex.texture && it->second.generation == gen) SDL_DestroyTexture(it->second.tex.texture);
      it = c.entries.erase(it);
    } else {
      ++it;
    }
  }
}

// Frees the textures but leaves the fonts open, so later text needs no reopening.
void TextCache::Release() {
  Cache& c = C();
  int gen = Graphics::Generation();
  for (auto& [k, e] : c.entries)
    if (e.tex.texture && e.generation == gen) SDL_DestroyTexture(e.tex.texture);
  c.entries.clear();
}

size_t TextCache::CachedCount() { return C().entries.size(); }

// ---- TextMesh

void TextMesh::Draw(RenderContext& ctx) {
  if (text.empty() || characterSize <= 0) return;
  Transform* t = transform();
  Vector3 s = t->LossyScale();
  // The larger scale axis sets the line height, so uneven scaling never stretches the letters.
  float worldLine = characterSize * std::max(std::fabs(s.x), std::fabs(s.y));
  // TTF point size is close to the pixel height of a line's letters; a line box is
  // about 1.17 times that in DejaVu Sans.
  int px = static_cast<int>(std::lround(worldLine * ctx.PixelsPerUnit() / 1.17f));
  if (px < 2) return;
  const TextTexture* tt = TextCache::Get(text, px, bold, 0, alignment);
  if (!tt) return;
  // Uses the rounded pixel size, so world size holds steady as zoom changes: a 0.5 unit line at
  // 100 pixels per unit gives 42.7, rounded to 43, and about 0.00994 units per pixel.
  float unitsPerPx = worldLine / (1.17f * static_cast<float>(px));
  float w = static_cast<float>(tt->width) * unitsPerPx, h = static_cast<float>(tt->height) * unitsPerPx;
  int a = static_cast<int>(anchor);
  // Relies on TextAnchor's row-by-row order: MiddleCenter is 4, so column 1 and row 1 shift the
  // box by half its width and height.
  float x0 = a % 3 == 0 ? 0 : (a % 3 == 1 ? -w * 0.5f : -w);
  float y1 = a / 3 == 0 ? 0 : (a / 3 == 1 ? h * 0.5f : h);  // top edge
  Vector3 p = t->Position();
  Quaternion q = t->Rotation();
  // Only the sign of the scale is used here, to mirror the text; its size is already in worldLine.
  Vector3 ax = q * Vector3(std::copysign(1.0f, s.x), 0, 0), ay = q * Vector3(0, std::copysign(1.0f, s.y), 0);
  auto world = [&](float x, float y) { return p + ax * x + ay * y; };
  Vector2 px4[4] = {ctx.ToPixels(world(x0, y1 - h)), ctx.ToPixels(world(x0 + w, y1 - h)),
                    ctx.ToPixels(world(x0 + w, y1)), ctx.ToPixels(world(x0, y1))};
  static const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  SDL_Color col = ctx.Shade(sharedMaterial ? color * sharedMaterial->MainColor() : color);
  SDL_Color cols[4] = {col, col, col, col};
  ctx.Quad(tt->texture, sharedMaterial ? sharedMaterial->blend : BlendMode::Alpha, px4, uv, cols);
}

}  // namespace Engine
