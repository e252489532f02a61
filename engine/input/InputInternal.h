#pragma once
// Between the script player and the touch state; not for other libraries.
#include "engine/core/Math.h"

namespace Engine::InputDetail {

enum class Kind { Down, Move, Up };
// Applies a scripted finger event now. False when it must wait a frame: a finger that
// came down this frame lifts next frame, so both phases are seen.
bool ApplyScriptTouch(Kind kind, int finger, Vector2 pixel);
// Refreshes what Input reports from the state so far (commands see earlier lines).
void Publish();
// True while some scripted finger is down.
bool ScriptFingersDown();

}  // namespace Engine::InputDetail
