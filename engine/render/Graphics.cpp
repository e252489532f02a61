/*
 * Owns the single SDL renderer and runs each frame through a chain of passes that share one State.
 * The world pass decides whether the frame is drawn at all and draws it, the UI pass adds its
 * layer on top, and the present pass counts the frame, writes the screenshots that are due and
 * shows the result. Either init function first shuts down what was there, makes a renderer over a
 * window or an offscreen surface, then builds the generated textures and installs the passes as
 * frame hooks. The hooks stay installed after a shutdown, so the drawing passes check for a
 * renderer first.
 */
#include "engine/render/Graphics.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"

namespace Engine {

void DrawUiList(RenderContext& ctx);  // UiPass.cpp
int UiLayerBuilds();                   // UiPass.cpp

namespace {

// Everything the passes and the static Graphics functions share. The renderer pointer doubles as
// the ready flag: it is null before init, after Shutdown and after a failed init.
struct State {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the headless target
  SDL_Window* window = nullptr;
  bool headless = false;
  int generation = 0;
  // Counted up in PresentPass, so while the world and UI passes run, the frame being drawn is
  // number framesRendered + 1.
  int framesRendered = 0;
  RenderStats stats;
  SpriteTexture placeholder, softDot;
  struct Shot {
    std::string path;
    int frame;  // < 0: the last frame
  };
  std::vector<Shot> shots;
  RenderContext ctx;
  bool drawing = true;  // whether this frame is drawn (see skipUnwatchedFrames)
  bool software = false;
  Uint32 textureFormat = SDL_PIXELFORMAT_UNKNOWN;
};

// What a texture's user data points at when none of its pixels is transparent.
const char kOpaqueMark = 0;

// Errs towards false. A surface without an alpha mask is opaque outright, one with alpha in
// anything but 4 bytes per pixel is reported as not opaque without a look, and the rest are
// scanned up to the first pixel whose alpha bits are not all set.
bool AllOpaque(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (!f->Amask) return true;
  if (f->BytesPerPixel != 4) return false;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) return false;
  }
  return true;
}

State& S() {
  static State s;
  return s;
}

// Leaves the struct empty, so freeing it a second time does nothing.
void FreeTexture(SpriteTexture& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  if (t.pixels) SDL_FreeSurface(t.pixels);
  t = SpriteTexture{};
}

// Paints a size x size picture: the soft white dot, or a magenta square with a darker 4-pixel
// border. The surface is kept in the result beside its texture and FreeTexture releases both. If
// no surface can be made the result is empty.
SpriteTexture MakeGenerated(int size, bool dot) {
  SpriteTexture t;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return t;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Uint8* p = px + y * s->pitch + x * 4;
      if (dot) {
        // Pixel centres are mapped to -1..1, hence the half pixel: with size 64, x = 0 gives
        // -0.984 and x = 63 gives 0.984, which keeps the dot symmetric.
        float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
        float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
        float a = Mathf::SmoothStep(0, 1, 1 - std::sqrt(dx * dx + dy * dy));
        p[0] = p[1] = p[2] = 255;
        // The power below 1 lifts the middle tones, so the dot looks fuller: a = 0.5 is stored as
        // 157 instead of 128.
        p[3] = static_cast<Uint8>(std::lround(std::pow(a, 0.7f) * 255));
      } else {
        bool edge = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
        p[0] = edge ? 110 : 255;
        p[1] = 0;
        p[2] = edge ? 110 : 255;
        p[3] = 255;
      }
    }
  }
  t.pixels = s;
  t.width = t.height = size;
  t.scale = 1;
  t.texture = Graphics::MakeTexture(s);
  return t;
}

void InitLibraries() {
  static bool done = false;
  if (done) return;
  // Set before the attempt, so a failed text start is reported once and not retried at the next
  // init.
  done = true;
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() != 0) Debug::LogWarning("Text disabled: ", TTF_GetError());
}

// Whether frame number `frame` is the run's last: quitting was asked, or the frame
// budget ends with it.
bool IsLastFrame(int frame) {
  // A negative frame budget means no limit. With a budget of 10, frame 10 is already the last.
  const AppOptions& o = Application::options;
  return Application::IsQuitRequested() || (o.frames >= 0 && frame >= o.frames);
}

bool ShotDue(const State::Shot& shot, int frame) { return shot.frame >= 0 ? shot.frame == frame : IsLastFrame(frame); }

void WorldPass() {
  State& s = S();
  if (!s.renderer) return;
  s.drawing = !Graphics::skipUnwatchedFrames;
  // PresentPass raises the counter before it tests the shots, so the number to ask about here is
  // one ahead. Both tests must agree, or a shot would be saved from a frame that was never drawn.
  for (auto& shot : s.shots) s.drawing = s.drawing || ShotDue(shot, s.framesRendered + 1);
  if (!s.drawing) return;
  Camera* cam = Camera::Main();
  Color bg = cam ? cam->backgroundColor : Color::black();
  SDL_Color c = RenderContext::ToSdl(bg.WithAlpha(1));
  SDL_SetRenderTarget(s.renderer, nullptr);
  SDL_RenderSetClipRect(s.renderer, nullptr);
  s.stats = RenderStats{};
  RenderContext& ctx = s.ctx;
  // Without a camera the clear has to happen at once, because the function returns before it
  // reaches ClearIfOwed.
  if (!cam || !Graphics::softwareFrame.opaqueCopies || !s.software) {
    SDL_SetRenderDrawColor(s.renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(s.renderer);
  } else {
    ctx.ClearBeforeDrawing(c);  // spared when a backdrop covers the whole target
  }
  if (!cam) return;

  struct Item {
    int layer;
    int order;
    uint64_t seq;
    Renderer* r;
  };
  // Static so that its memory is reused from frame to frame; the contents are rebuilt each time.
  static std::vector<Item> items;
  items.clear();
  for (Renderer* r : Renderer::All())
    if (r->IsActiveAndEnabled()) items.push_back({r->SortingLayerValue(), r->sortingOrder, r->CreationOrder(), r});
  // Layer decides first, then order, then creation. The last key matters because std::sort is not
  // stable: two sprites with equal layer and order could otherwise swap places between frames and
  // flicker.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  Color light = Light2D::GlobalLight();
  ctx.Begin(cam, Screen::width, Screen::height, light);
  for (const Item& it : items) {
    ctx.SetLit(it.r->receiveLight);
    it.r->Draw(ctx);
  }
  ctx.Flush();
  ctx.ClearIfOwed();
  s.stats.renderers = static_cast<int>(items.size());
  s.stats.drawCalls = ctx.drawCalls;
  s.stats.triangles = ctx.triangles;
}

void UiPass() {
  State& s = S();
  // The list is emptied even when nothing is drawn, so a skipped frame's commands do not linger.
  if (!s.renderer || !s.drawing) {
    UiDrawList::Frame().Clear();
    return;
  }
  s.ctx.BeginScreen(Screen::width, Screen::height);
  DrawUiList(s.ctx);
  s.ctx.Flush();
  SDL_RenderSetClipRect(s.renderer, nullptr);
  // Added to the numbers WorldPass stored, which is why the UI pass has to come after it.
  s.stats.drawCalls += s.ctx.drawCalls;
  s.stats.triangles += s.ctx.triangles;
}

void PresentPass() {
  State& s = S();
  if (!s.renderer) return;
  ++s.framesRendered;
  auto& shots = s.shots;
  // The index moves on only when nothing was erased, since erasing shifts the next shot into the
  // current place. Shots are saved before presenting, because SDL does not promise the back
  // buffer's contents afterwards.
  for (size_t i = 0; i < shots.size();) {
    if (ShotDue(shots[i], s.framesRendered)) {
      Graphics::SaveScreenshot(shots[i].path);
      shots.erase(shots.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (s.drawing) SDL_RenderPresent(s.renderer);
  TextCache::EndFrame();
}

void AdvanceEffects() {
  if (Application::suspended) return;
  ParticleSystem::AdvanceAll(Time::deltaTime, Time::unscaledDeltaTime);
  TrailRenderer::AdvanceAll();
}

}  // namespace

void Graphics::Install() {
  // The flag outlives Shutdown, so making a second renderer does not add the hooks twice and draw
  // each frame double.
  static bool installed = false;
  if (installed) return;
  installed = true;
  Application::AddHook(FramePhase::Render, AdvanceEffects, -300, true);
  Application::AddHook(FramePhase::Render, WorldPass, 0, true);
  Application::AddHook(FramePhase::Render, UiPass, 100, true);
  Application::AddHook(FramePhase::Render, PresentPass, 1000, true);
}

// The common end of both init functions. They must set textureFormat before calling it, because
// the generated textures made here already go through MakeTexture.
static void AfterRendererMade() {
  State& s = S();
  ++s.generation;
  SDL_RendererInfo info{};
  s.software = SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  s.placeholder = MakeGenerated(64, false);
  s.softDot = MakeGenerated(64, true);
  Graphics::UpdateScreenSize();
  Graphics::Install();
}

// On failure it returns false with no renderer left behind; the previous one is gone either way,
// as Shutdown runs first.
bool Graphics::InitHeadless(int width, int height) {
  Shutdown();
  InitLibraries();
  State& s = S();
  // ARGB8888: SDL's software blenders have their fast paths for it (a blended fill over
  // an RGBA32 target takes about three times as long).
  s.surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                             SDL_PIXELFORMAT_ARGB8888);
  if (!s.surface) {
    Debug::LogError("Cannot make the offscreen surface: ", SDL_GetError());
    return false;
  }
  s.renderer = SDL_CreateSoftwareRenderer(s.surface);
  if (!s.renderer) {
    Debug::LogError("Cannot make the software renderer: ", SDL_GetError());
    SDL_FreeSurface(s.surface);
    s.surface = nullptr;
    return false;
  }
  s.headless = true;
  s.textureFormat = softwareFrame.texturesInTargetFormat ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_UNKNOWN;
  // Set by hand, since UpdateScreenSize works out a dpi only when there is a window.
  Screen::dpi = 96.0f;
  AfterRendererMade();
  return true;
}

bool Graphics::InitForWindow(SDL_Window* window, bool vsync) {
  Shutdown();
  InitLibraries();
  State& s = S();
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  s.renderer = SDL_CreateRenderer(window, -1, flags);
  if (!s.renderer) {
    Debug::LogWarning("No accelerated renderer (", SDL_GetError(), "): drawing in software");
    s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!s.renderer) {
    Debug::LogError("Cannot make a renderer: ", SDL_GetError());
    return false;
  }
  s.window = window;
  s.headless = false;
  s.textureFormat = SDL_PIXELFORMAT_UNKNOWN;
  SDL_RendererInfo info{};
  if (softwareFrame.texturesInTargetFormat && SDL_GetRendererInfo(s.renderer, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE)) {
    // Drawing into the window's own surface: textures in its layout, with alpha added.
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (SDL_PixelFormatEnumToMasks(SDL_GetWindowPixelFormat(window), &bpp, &r, &g, &b, &a) && bpp == 32) {
      // The bits that no colour uses become the alpha mask. For a window in XRGB8888 the colours
      // take 0x00FFFFFF, the rest is 0xFF000000, and the format found is ARGB8888. Windows that
      // are not 32-bit, or whose masks match no alpha format, keep SDL_PIXELFORMAT_UNKNOWN.
      const Uint32 withAlpha = SDL_MasksToPixelFormatEnum(32, r, g, b, ~(r | g | b));
      if (SDL_ISPIXELFORMAT_ALPHA(withAlpha)) s.textureFormat = withAlpha;
    }
  }
  AfterRendererMade();
  return true;
}

void Graphics::Shutdown() {
  State& s = S();
  // Both init functions come through here. With no renderer yet it returns before the shots are
  // cleared, so a screenshot scheduled before init survives.
  if (!s.renderer) return;
  for (auto& shot : s.shots) {
    if (shot.frame < 0 && s.headless) {
      // The run ended some other way: draw its final state and keep that.
      if (!s.drawing) {
        // The skip option is lifted for this one redraw, or WorldPass would decide again that
        // nobody needs the frame; the caller's setting is put back afterwards.
        bool skip = skipUnwatchedFrames;
        skipUnwatchedFrames = false;
        WorldPass();
        UiPass();
        skipUnwatchedFrames = skip;
      }
      SaveScreenshot(shot.path);
    } else {
      Debug::LogWarning("Screenshot ", shot.path, " not written: frame ", shot.frame, " was never drawn (",
                        s.framesRendered, " were)");
    }
  }
  s.shots.clear();
  // From here the order matters: textures go before the renderer that owns them, and the renderer
  // before the surface it draws into. The window is only forgotten, not destroyed.
  Sprite::StopPreparing();
  Sprite::ReleaseAllTextures();
  TextCache::Release();
  FreeTexture(s.placeholder);
  FreeTexture(s.softDot);
  SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.surface) SDL_FreeSurface(s.surface);
  s.surface = nullptr;
  s.window = nullptr;
  ++s.generation;
}

SDL_Renderer* Graphics::Renderer() { return S().renderer; }
bool Graphics::IsHeadless() { return S().headless; }
int Graphics::Generation() { return S().generation; }

void Graphics::UpdateScreenSize() {
  State& s = S();
  int w = 0, h = 0;
  if (s.renderer && SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w > 0 && h > 0) {
    Screen::width = w;
    Screen::height = h;
  }
  if (s.window) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(s.window);
    // Output pixels per window unit: 2880 pixels across a window 1440 wide gives 2, so the
    // fallback dpi becomes 192.
    float density = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
      Screen::dpi = ddpi * density;
    else
      Screen::dpi = 96.0f * density;
  }
}

bool Graphics::IsSoftware() { return S().renderer && S().software; }
Uint32 Graphics::TextureFormat() { return S().textureFormat; }

SDL_Texture* Graphics::MakeTexture(SDL_Surface* surface) {
  State& s = S();
  if (!s.renderer || !surface) return nullptr;
  SDL_Surface* converted = nullptr;
  // If the conversion fails, the texture is made from the surface as it came. The converted copy
  // is needed only until SDL has made the texture.
  if (s.textureFormat != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != s.textureFormat)
    converted = SDL_ConvertSurfaceFormat(surface, s.textureFormat, 0);
  SDL_Surface* from = converted ? converted : surface;
  SDL_Texture* t = SDL_CreateTextureFromSurface(s.renderer, from);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // The mark is the address of kOpaqueMark, not its value; IsOpaque compares pointers, so a
    // texture with no user data or with other user data counts as not opaque.
    if (AllOpaque(from)) SDL_SetTextureUserData(t, const_cast<char*>(&kOpaqueMark));
  }
  if (converted) SDL_FreeSurface(converted);
  return t;
}

bool Graphics::IsOpaque(SDL_Texture* texture) { return texture && SDL_GetTextureUserData(texture) == &kOpaqueMark; }

const SpriteTexture* Graphics::PlaceholderTexture() { return S().renderer ? &S().placeholder : nullptr; }
const SpriteTexture* Graphics::SoftDotTexture() { return S().renderer ? &S().softDot : nullptr; }

void Graphics::ScheduleScreenshot(const std::string& path, int frame) { S().shots.push_back({path, frame}); }
// After 10 frames this asks for frame 11. WorldPass sees the shot as due, so the frame is drawn
// even when unwatched frames are skipped.
void Graphics::RequestScreenshot(const std::string& path) { S().shots.push_back({path, S().framesRendered + 1}); }

PixelImage Graphics::ReadPixels() {
  PixelImage img;
  State& s = S();
  if (!s.renderer) return img;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // RGBA32 means the bytes r, g, b, a in that order on any machine, as PixelImage expects. A
  // failed read gives an empty image, and its zero width is what SaveScreenshot tests for.
  if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
    Debug::LogWarning("Cannot read the frame back: ", SDL_GetError());
    img = PixelImage{};
  }
  return img;
}

bool Graphics::SaveScreenshot(const std::string& path) {
  std::error_code ec;
  // An error here is not reported on its own; a folder that is still missing shows up as a failed
  // write in SavePng.
  if (auto dir = std::filesystem::path(path).parent_path(); !dir.empty()) std::filesystem::create_directories(dir, ec);
  PixelImage img = ReadPixels();
  if (img.width == 0) return false;
  if (!img.SavePng(path)) return false;
  Debug::Log("Screenshot written: ", path);
  return true;
}

// Leaves out AdvanceEffects, so particles and trails stand still. The frame does count in
// framesRendered and can therefore fulfil a scheduled screenshot.
void Graphics::RenderFrame() {
  WorldPass();
  UiPass();
  PresentPass();
}

int Graphics::FramesRendered() { return S().framesRendered; }
// The Engine:: prefix picks the free function; without it the name would mean this member and call
// itself for ever.
int Graphics::UiLayerBuilds() { return Engine::UiLayerBuilds(); }
RenderStats Graphics::LastFrameStats() { return S().stats; }

Color PixelImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  // Four bytes per pixel, row by row: in a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 +
  // 3) * 4 = 92.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool PixelImage::SavePng(const std::string& path) const {
  if (width == 0) return false;
  // Opaque RGB: what is on screen, whatever alpha the target kept.
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (!rgb) return false;
  for (int y = 0; y < height; ++y) {
    // Rows of an SDL surface may be padded, so they are stepped by pitch, while the source rows
    // are packed tight.
    auto* row = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch;
    const uint8_t* src = &rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4];
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = src[x * 4 + 0];
      row[x * 3 + 1] = src[x * 4 + 1];
      row[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  int rc = IMG_SavePNG(rgb, path.c_str());
  SDL_FreeSurface(rgb);
  if (rc != 0) Debug::LogWarning("Cannot write ", path, ": ", IMG_GetError());
  return rc == 0;
}

}  // namespace Engine
