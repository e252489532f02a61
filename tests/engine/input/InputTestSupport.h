/*
 * Builds SDL events by hand and gives the input tests a fixture with a fixed screen size, so pixel
 * positions can be worked out in advance. Tests pass events to Send, advance frames, then read the
 * state of Input.
 */
#pragma once
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "support/EngineTest.h"

// Builds the SDL events a window would hand over.
namespace sdl {
// x and y are fractions of the window, unlike in the mouse builders, which take pixels; both count
// y downwards.
inline SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
inline SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}
inline SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}
inline SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}
inline void Send(const SDL_Event& e) { Engine::Input::HandleSdlEvent(e); }
}  // namespace sdl

class InputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Input::Install();
    Engine::Screen::width = 1280;
    Engine::Screen::height = 720;
  }
  // Looks a touch up by fingerId, not by its index in the list, and gives nullptr when that finger
  // is not present.
  static const Engine::Touch* Finger(int id) {
    for (const auto& t : Engine::Input::touches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }
};
