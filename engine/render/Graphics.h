#pragma once
// The drawing backend and the frame's render pass. One SDL_Renderer draws into either
// the window (Window::Open) or, headless, an offscreen software surface: the same draw
// code for both. Each frame, in the Render phase:
//   order -300  particles and trails advance (not while the application is suspended)
//   order    0  the world: camera background, then every renderer in sorted order
//   order  100  the UI draw list, on top, in list order; the list is then cleared
//   order 1000  scheduled screenshots are written, the frame is presented
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct SpriteTexture;

// A read-back picture, 8-bit RGBA, rows from the top.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Pixel (x, y) counted from the top-left, as SDL and picture viewers count.
  Color At(int x, int y) const;
  bool SavePng(const std::string& path) const;
};

struct RenderStats {
  int renderers = 0;  // drawn this frame
  int drawCalls = 0;
  int triangles = 0;
};

// How frames are drawn on the software renderer (headless, or a window without a GPU).
// All on by default; the frame benchmark turns them off to measure, in the same run, the
// frame as it was drawn before them. The texture format takes effect at the next
// InitHeadless / InitForWindow, the rest at once.
struct SoftwareFrameOptions {
  // Every texture in the target's pixel format (ARGB8888 headless; a software window's own
  // layout with alpha), pictures converted once when made, so copies need no format swap.
  bool texturesInTargetFormat = true;
  // Pictures without a transparent pixel are copied, not blended.
  bool opaqueCopies = true;
  // Turned pictures go through the renderer's rotating copy instead of its triangle filler.
  bool rotatedCopies = true;
  // The UI layer is drawn once and kept until its draw list changes.
  bool cacheUi = true;
  // Upright rects of one colour are filled in place (the triangle filler blends them
  // through a scratch picture as large as they are).
  bool flatRects = true;
};

class Graphics {
 public:
  static inline SoftwareFrameOptions softwareFrame;

  // Installs the frame hooks once; renderers and cameras call it themselves.
  static void Install();

  // Offscreen software surface of width x height pixels; sets Screen::width/height.
  static bool InitHeadless(int width = 1280, int height = 720);
  // Draws into a window (used by Window::Open). Falls back to software when no
  // accelerated renderer exists.
  static bool InitForWindow(SDL_Window* window, bool vsync);
  // Frees every texture and the renderer.
  static void Shutdown();
  static SDL_Renderer* Renderer();
  static bool IsHeadless();
  // Bumped each time a renderer is made or freed: textures made under another value
  // are gone.
  static int Generation();
  // The output size changed (window resized, display density changed).
  static void UpdateScreenSize();

  // Whether drawing goes through SDL's software renderer.
  static bool IsSoftware();
  // The pixel format textures are made in; SDL_PIXELFORMAT_UNKNOWN keeps each surface's own.
  static Uint32 TextureFormat();
  // A texture of `surface` (which stays the caller's) in TextureFormat(), alpha-blended and
  // linearly scaled, marked opaque when no pixel of it is transparent.
  static SDL_Texture* MakeTexture(SDL_Surface* surface);
  static bool IsOpaque(SDL_Texture* texture);

  // The magenta picture drawn for missing or broken sprites.
  static const SpriteTexture* PlaceholderTexture();
  // A soft round dot, the default look of particles.
  static const SpriteTexture* SoftDotTexture();

  // --screenshot: write the frame numbered `frame` (1 = the first frame drawn), or with
  // frame < 0 the last frame of the run (the frame during which quitting was asked or
  // the frame budget ran out).
  static void ScheduleScreenshot(const std::string& path, int frame = -1);
  // The next frame drawn is written to path (F12).
  static void RequestScreenshot(const std::string& path);
  // Writes the picture on the target now.
  static bool SaveScreenshot(const std::string& path);
  static PixelImage ReadPixels();
  // Draws one whole frame now (world, UI, present) outside the frame loop.
  static void RenderFrame();

  // Headless runs that nobody watches: draw only the frames a screenshot will keep
  // (the app sets it for --headless; tests that read pixels leave it off).
  static inline bool skipUnwatchedFrames = false;

  // Frames through the render pass so far, drawn or skipped.
  static int FramesRendered();
  // How many times the kept UI layer was drawn (see SoftwareFrameOptions::cacheUi).
  static int UiLayerBuilds();
  static RenderStats LastFrameStats();
};

}  // namespace Engine
