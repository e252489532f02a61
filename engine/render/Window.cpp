/*
 * Keeps the one window of the process and turns SDL's event queue into calls to the rest of the
 * engine. Open brings up SDL video, the window and Graphics in that order, then hooks PumpEvents
 * into the Input phase. From then on the pump polls and HandleEvent applies the window's own
 * reactions before passing the event on to the listeners. Everything shares one WindowState, in
 * which a null window means closed.
 */
#include "engine/render/Window.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"

namespace Engine {

namespace {
struct Listener {
  int id;
  // Empty once the listener is removed; HandleEvent sweeps such entries out later.
  std::function<void(const SDL_Event&)> fn;
};
struct WindowState {
  SDL_Window* window = nullptr;
  std::vector<Listener> listeners;
  int nextId = 1;
  // Stays set after Close, so opening again does not hook PumpEvents a second time.
  bool hooked = false;
};
WindowState& W() {
  static WindowState w;
  return w;
}

std::string ScreenshotName() {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::string dir = Window::screenshotDirectory;
  // A directory "shots" becomes "shots/"; an empty one stays empty, which leaves a path relative
  // to the working directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "thumperoo-" + stamp + ".png";
}
}  // namespace

bool Window::DisplayAvailable() {
#if defined(__linux__)
  // A video driver named explicitly settles the question, since it may need no display server at
  // all.
  if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) return true;
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
#else
  return true;
#endif
}

bool Window::Open(const WindowOptions& options, std::string* error) {
  WindowState& w = W();
  // Already open counts as success, and the new options are ignored.
  if (w.window) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!w.window) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // A landscape game: keep the window from being squeezed into portrait.
  SDL_SetWindowMinimumSize(w.window, 320, 180);
  if (!Graphics::InitForWindow(w.window, options.vsync)) {
    if (error) *error = SDL_GetError();
    SDL_DestroyWindow(w.window);
    // Back to null so that IsOpen tells the truth and a later Open starts afresh.
    w.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (!w.hooked) {
    w.hooked = true;
    Application::AddHook(FramePhase::Input, PumpEvents, -1000, true);
  }
  return true;
}

void Window::Close() {
  WindowState& w = W();
  if (!w.window) return;
  // Graphics was set up on this window, so it goes before the window does.
  Graphics::Shutdown();
  SDL_DestroyWindow(w.window);
  w.window = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::IsOpen() { return W().window != nullptr; }
SDL_Window* Window::Handle() { return W().window; }

int Window::AddEventListener(std::function<void(const SDL_Event&)> listener) {
  WindowState& w = W();
  w.listeners.push_back({w.nextId, std::move(listener)});
  // Ids count up from 1 and are not reused after a removal, so an old id cannot hit a newer
  // listener.
  return w.nextId++;
}

// Only empties the entry: erasing it here would shift the indices under HandleEvent when a
// listener removes itself or another. An unknown id changes nothing.
void Window::RemoveEventListener(int id) {
  for (auto& l : W().listeners)
    if (l.id == id) l.fn = nullptr;
}

void Window::SetFullscreen(bool on) {
  if (SDL_Window* win = W().window) {
    SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    Graphics::UpdateScreenSize();
  }
}

bool Window::IsFullscreen() {
  SDL_Window* win = W().window;
  // The desktop flag contains the plain fullscreen bit, so the nonzero test is true for both kinds
  // of fullscreen.
  return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

float Window::PixelsPerPoint() {
  SDL_Window* win = W().window;
  if (!win || !Graphics::Renderer()) return 1.0f;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(win, &ww, &wh);
  SDL_GetRendererOutputSize(Graphics::Renderer(), &pw, &ph);
  // 2560 pixels across a window 1280 points wide give 2.
  return ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

void Window::HandleEvent(const SDL_Event& e) {
  // None of these reactions consumes the event; the listeners below get it too.
  switch (e.type) {
    case SDL_QUIT: Application::Quit(0); break;
    case SDL_KEYDOWN:
      // A held key repeats, and F11 would flip the mode over and over.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!IsFullscreen());
      if (e.key.keysym.sym == SDLK_F12) Graphics::RequestScreenshot(ScreenshotName());
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: Application::suspended = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: Application::suspended = false; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: Graphics::UpdateScreenSize(); break;
        default: break;
      }
      break;
    default: break;
  }
  // Listeners may add listeners while they run: walk by index over the current count.
  auto& ls = W().listeners;
  // A listener added during this walk gets its first event next time: with two present, n stays 2
  // and the third waits.
  size_t n = ls.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because the running listener may grow the vector, which moves its entries, or remove
    // itself, which empties this one.
    auto fn = ls[i].fn;
    if (fn) fn(e);
  }
  std::erase_if(ls, [](const Listener& l) { return !l.fn; });
}

void Window::PumpEvents() {
  if (!W().window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  // Nothing to show while minimised: don't spin a core drawing it. (A browser stops
  // calling back for a hidden page by itself, and would only busy-wait here.)
#ifndef __EMSCRIPTEN__
  if (Application::suspended) SDL_Delay(30);
#endif
}

}  // namespace Engine
