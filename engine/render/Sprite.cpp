#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/render/Assets.h"
#include "engine/render/Graphics.h"
#include "engine/render/PictureCache.h"

namespace Engine {

enum class SourceKind { Svg, Bitmap, Missing, Broken };

namespace {

// An SVG rasterised to RGBA32 at a size: read from the picture cache when it is kept
// there, else made (and kept when it is big). Touches no shared state, so it runs on the
// worker too; what went wrong is handed back for the main thread to log.
struct Rasterised {
  SDL_Surface* rgba = nullptr;
  std::string error;
  bool cacheDamaged = false, cacheUnwritable = false;
};

Rasterised Rasterise(const std::string& svgText, int width, int height) {
  Rasterised r;
  r.rgba = PictureCache::Load(svgText, width, height, &r.cacheDamaged);
  if (r.rgba) return r;
  SDL_RWops* rw = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (raw) {
    r.rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  if (!r.rgba) {
    r.error = IMG_GetError();  // SDL keeps errors per thread
    return r;
  }
  if (PictureCache::Keeps(width, height)) r.cacheUnwritable = !PictureCache::Store(svgText, width, height, r.rgba);
  return r;
}

// A picture asked for ahead of its first showing, rasterised by the worker. The main thread
// takes it at the moment it would have rasterised the picture itself, so which pictures
// exist at each frame is the same as without the worker (runs stay the same frame for frame).
struct RasterJob : Engine::QueuedJob<Rasterised> {
  std::string svgText;
  int width = 0, height = 0;
  Rasterised Make() const { return Rasterise(svgText, width, height); }
  static void Free(Rasterised& r) {
    if (r.rgba) SDL_FreeSurface(r.rgba);
  }
};

using Rasteriser = Engine::JobQueue<RasterJob>;

Rasteriser& Worker() {
  static Rasteriser* r = new Rasteriser();  // never destroyed: sources may go at exit
  return *r;
}

}  // namespace

class SpriteSource {
 public:
  std::string path;
  SourceKind kind = SourceKind::Missing;
  std::string svgText;
  SDL_Surface* bitmap = nullptr;  // decoded PNG or a picture made in code, RGBA32
  float width = 100, height = 100;
  mutable std::map<int, SpriteTexture> rasters;  // by width in pixels
  mutable std::map<int, std::shared_ptr<RasterJob>> ahead;  // asked for ahead, by width
  mutable int lastRaster = -1000000;
  ~SpriteSource() {
    Release();
    if (bitmap) SDL_FreeSurface(bitmap);
  }
  void Release() const {
    for (auto& [k, t] : rasters) {
      if (t.texture) SDL_DestroyTexture(t.texture);
      if (t.pixels) SDL_FreeSurface(t.pixels);
    }
    rasters.clear();
    for (auto& [k, job] : ahead) Worker().Drop(*job);
    ahead.clear();
  }
  bool Drawable() const { return kind == SourceKind::Svg || kind == SourceKind::Bitmap; }
};

namespace {

std::map<std::string, std::shared_ptr<SpriteSource>>& Sources() {
  static std::map<std::string, std::shared_ptr<SpriteSource>> s;
  return s;
}
// Sprites by path, pivot and pixels-per-unit. Looked up many times a frame (the UI asks
// for every image), so a lookup builds no string: the key's parts are compared as they
// are, numbers by their bits (-0 taken as 0).
struct SpriteNumbers {
  uint32_t pivotX, pivotY, ppu;
  static uint32_t Bits(float v) {
    if (v == 0.0f) v = 0.0f;
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  }
  SpriteNumbers(Vector2 pivot, float pixelsPerUnit) : pivotX(Bits(pivot.x)), pivotY(Bits(pivot.y)), ppu(Bits(pixelsPerUnit)) {}
  bool operator==(const SpriteNumbers&) const = default;
};
struct SpriteKey {
  std::string_view path;
  SpriteNumbers numbers;
};
struct StoredSpriteKey {
  std::string path;
  SpriteNumbers numbers;
};
struct SpriteKeyHash {
  using is_transparent = void;
  template <class K>
  size_t operator()(const K& k) const {
    size_t h = std::hash<std::string_view>()(k.path);
    for (uint32_t v : {k.numbers.pivotX, k.numbers.pivotY, k.numbers.ppu}) h = (h ^ v) * 1099511628211ull;
    return h;
  }
};
struct SpriteKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return a.numbers == b.numbers && std::string_view(a.path) == std::string_view(b.path);
  }
};
using SpriteTable = std::unordered_map<StoredSpriteKey, std::shared_ptr<Sprite>, SpriteKeyHash, SpriteKeyEqual>;
SpriteTable& Sprites() {
  static SpriteTable s;
  return s;
}
std::set<std::string>& Reported() {
  static std::set<std::string> r;
  static bool hooked = [] {
    Application::AddResetCallback([] { Reported().clear(); });
    return true;
  }();
  (void)hooked;
  return r;
}

void ReportOnce(const SpriteSource& s, const std::string& why) {
  if (!Reported().insert(s.path).second) return;
  if (s.kind == SourceKind::Missing)
    Debug::LogWarning("Missing asset: ", s.path, why.empty() ? "" : " (" + why + ")");
  else
    Debug::LogWarning("Broken asset: ", s.path, why.empty() ? "" : " (" + why + ")");
}

// A length attribute of the root element in user units ("120", "120px"); 0 if absent
// or in units we don't scale.
float ParseLength(const std::string& tag, const char* attr) {
  std::string key = std::string(" ") + attr + "=";
  size_t at = tag.find(key);
  if (at == std::string::npos) return 0;
  at += key.size();
  if (at >= tag.size() || (tag[at] != '"' && tag[at] != '\'')) return 0;
  char* end = nullptr;
  float v = std::strtof(tag.c_str() + at + 1, &end);
  if (!end || (*end != '"' && *end != '\'' && std::string(end, 2) != "px")) return 0;
  return v > 0 && std::isfinite(v) ? v : 0;
}

bool ParseSvgSize(const std::string& text, float& w, float& h) {
  size_t open = text.find("<svg");
  if (open == std::string::npos) return false;
  size_t close = text.find('>', open);
  if (close == std::string::npos) return false;
  std::string tag = text.substr(open, close - open);
  for (char& c : tag)
    if (c == '\n' || c == '\t' || c == '\r') c = ' ';
  w = ParseLength(tag, "width");
  h = ParseLength(tag, "height");
  if (w > 0 && h > 0) return true;
  size_t vb = tag.find(" viewBox=");
  if (vb == std::string::npos) return false;
  std::istringstream in(tag.substr(vb + 10));
  float x, y;
  if (!(in >> x >> y >> w >> h)) return false;
  return w > 0 && h > 0;
}

std::shared_ptr<SpriteSource> LoadSource(const std::string& path) {
  auto& cache = Sources();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto src = std::make_shared<SpriteSource>();
  src->path = path;
  std::ifstream file(Assets::Resolve(path), std::ios::binary);
  std::string data;
  if (file) {
    std::ostringstream ss;
    ss << file.rdbuf();
    data = ss.str();
  }
  std::string why;
  if (!file) {
    src->kind = SourceKind::Missing;
  } else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
    float w = 0, h = 0;
    if (ParseSvgSize(data, w, h)) {
      src->kind = SourceKind::Svg;
      src->svgText = std::move(data);
      src->width = w;
      src->height = h;
    } else {
      src->kind = SourceKind::Broken;
      why = "no <svg> size";
    }
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (rgba) {
      src->kind = SourceKind::Bitmap;
      src->bitmap = rgba;
      src->width = static_cast<float>(rgba->w);
      src->height = static_cast<float>(rgba->h);
    } else {
      src->kind = SourceKind::Broken;
      why = IMG_GetError();
    }
  }
  if (!src->Drawable()) {
    src->width = src->height = 100;
    ReportOnce(*src, why);
  }
  cache[path] = src;
  return src;
}

uint64_t borrowCount = 0;
bool warnedCache = false;

// The width and height the picture is rasterised at for `scale` texture pixels per source
// pixel (no side past 4096 pixels, none under one).
void RasterSize(const SpriteSource& s, float& scale, int& width) {
  const float maxScale = 4096.0f / std::max(s.width, s.height);
  scale = std::clamp(scale, 1.0f / std::max(s.width, s.height), maxScale);
  width = std::max(1, static_cast<int>(std::lround(s.width * scale)));
}

constexpr int kRasterCooldownFrames = 30;
constexpr size_t kMaxRastersPerSource = 6;
constexpr float kGrowthHeadroom = 1.5f;

SDL_Texture* MakeTexture(SDL_Surface* rgba) { return Graphics::MakeTexture(rgba); }

}  // namespace

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, Vector2 pivot, float pixelsPerUnit) {
  const SpriteKey key{path, SpriteNumbers(pivot, pixelsPerUnit)};
  auto& cache = Sprites();
  auto it = cache.find(key);
  if (it != cache.end()) {
    if (!it->second->_source->Drawable()) ReportOnce(*it->second->_source, "");
    return it->second;
  }
  auto sprite = std::make_shared<Sprite>(LoadSource(path), pivot, pixelsPerUnit);
  cache.emplace(StoredSpriteKey{path, key.numbers}, sprite);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromSurface(const std::string& name, SDL_Surface* surface, Vector2 pivot,
                                            float pixelsPerUnit) {
  auto src = std::make_shared<SpriteSource>();
  src->path = name;
  if (surface) {
    src->bitmap = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
  }
  if (src->bitmap) {
    src->kind = SourceKind::Bitmap;
    src->width = static_cast<float>(src->bitmap->w);
    src->height = static_cast<float>(src->bitmap->h);
  } else {
    src->kind = SourceKind::Broken;
    ReportOnce(*src, "no pixels");
  }
  Sources()["generated:" + name] = src;
  return std::make_shared<Sprite>(src, pivot, pixelsPerUnit);
}

const std::string& Sprite::Path() const { return _source->path; }
Vector2 Sprite::SourceSize() const { return {_source->width, _source->height}; }
bool Sprite::IsMissing() const { return !_source->Drawable(); }
bool Sprite::IsVector() const { return _source->kind == SourceKind::Svg; }

const SpriteTexture* Sprite::TextureFor(float scale) const {
  SpriteSource& s = *_source;
  if (!Graphics::Renderer()) return nullptr;
  if (!s.Drawable()) return Graphics::PlaceholderTexture();
  int frame = Graphics::FramesRendered();
  if (s.kind == SourceKind::Bitmap) {
    if (s.rasters.empty()) {
      SpriteTexture tex;
      tex.pixels = SDL_DuplicateSurface(s.bitmap);
      tex.width = tex.pixels ? tex.pixels->w : 0;
      tex.height = tex.pixels ? tex.pixels->h : 0;
      tex.texture = MakeTexture(tex.pixels);
      s.rasters[tex.width] = tex;
    }
    return &s.rasters.begin()->second;
  }
  // Pictures are rasterised at exactly the width they take on screen, so the picture is
  // copied pixel for pixel (crisp, and the fastest copy the software renderer has). No
  // side passes 4096 pixels.
  const float maxScale = 4096.0f / std::max(s.width, s.height);
  int width = 0;
  RasterSize(s, scale, width);
  if (auto it = s.rasters.find(width); it != s.rasters.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  // A size that keeps changing (a scale animation) would rasterise every frame: a source
  // that made a picture recently borrows one it has instead, preferring the smallest at
  // least as wide (shrinking a picture stays crisp; blowing one up shows its pixels).
  if (s.rasters.size() >= 2 && frame - s.lastRaster < kRasterCooldownFrames) {
    SpriteTexture* best = nullptr;
    for (auto& [w, t] : s.rasters) {
      bool covers = w >= width, bestCovers = best && best->width >= width;
      bool nearer = best && std::abs(w - width) < std::abs(best->width - width);
      if (!best || (covers && !bestCovers) || (covers == bestCovers && nearer)) best = &t;
    }
    if (best->width * 5 >= width * 4) {
      best->lastUsed = frame;
      ++borrowCount;
      return best;
    }
    // Growing well past every picture it has: make one with room to grow into, so the
    // next frames of the animation borrow it.
    scale = std::min(maxScale, scale * kGrowthHeadroom);
    width = std::max(1, static_cast<int>(std::lround(s.width * scale)));
    if (auto it = s.rasters.find(width); it != s.rasters.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
  }
  if (s.rasters.size() >= kMaxRastersPerSource) {
    auto oldest = s.rasters.begin();
    for (auto it = s.rasters.begin(); it != s.rasters.end(); ++it)
      if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
    if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
    if (oldest->second.pixels) SDL_FreeSurface(oldest->second.pixels);
    s.rasters.erase(oldest);
  }

  int height = std::max(1, static_cast<int>(std::lround(s.height * scale)));
  Rasterised made;
  if (auto job = s.ahead.find(width); job != s.ahead.end()) {
    // Asked for ahead: the worker's picture (or this one made now, at its first need).
    made = job->second->height == height ? Worker().Take(*job->second) : Rasterise(s.svgText, width, height);
    Worker().Drop(*job->second);
    s.ahead.erase(job);
  } else {
    made = Rasterise(s.svgText, width, height);
  }
  if (made.cacheDamaged)
    Debug::LogWarning("Picture cache entry ", PictureCache::EntryPath(s.svgText, width, height),
                      " does not read back whole; it is made again");
  if (made.cacheUnwritable && !warnedCache) {
    warnedCache = true;
    Debug::LogWarning("Picture cache: cannot write ", PictureCache::EntryPath(s.svgText, width, height),
                      "; pictures are made every start");
  }
  SDL_Surface* rgba = made.rgba;
  if (!rgba) {
    s.kind = SourceKind::Broken;
    Reported().erase(s.path);
    ReportOnce(s, made.error);
    s.Release();
    s.width = s.height = 100;
    return Graphics::PlaceholderTexture();
  }
  SpriteTexture tex;
  tex.scale = static_cast<float>(rgba->w) / s.width;
  tex.pixels = rgba;
  tex.width = rgba->w;
  tex.height = rgba->h;
  tex.texture = MakeTexture(rgba);
  tex.lastUsed = frame;
  s.lastRaster = frame;
  return &(s.rasters[width] = tex);
}

void Sprite::Prepare(float scale) const {
  const SpriteSource& s = *_source;
  if (s.kind != SourceKind::Svg || !Graphics::Renderer()) return;
  int width = 0;
  RasterSize(s, scale, width);
  if (s.rasters.count(width) || s.ahead.count(width)) return;
  auto job = std::make_shared<RasterJob>();
  job->svgText = s.svgText;
  job->width = width;
  job->height = std::max(1, static_cast<int>(std::lround(s.height * scale)));
  s.ahead[width] = job;
  Worker().Queue(job);
}

void Sprite::StopPreparing() { Worker().Stop(); }

size_t Sprite::PreparedCount() {
  size_t n = 0;
  for (auto& [k, s] : Sources()) n += s->ahead.size();
  return n;
}

void Sprite::ReleaseAllTextures() {
  for (auto& [k, s] : Sources()) s->Release();
}

uint64_t Sprite::BorrowCount() { return borrowCount; }

size_t Sprite::CachedTextureCount() {
  size_t n = 0;
  for (auto& [k, s] : Sources()) n += s->rasters.size();
  return n;
}

void Sprite::ForgetAll() {
  Sprites().clear();
  Sources().clear();
}

}  // namespace Engine
