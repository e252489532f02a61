#pragma once
// The game's touch service. Its per-frame touch state arrives with the touch-input
// work; for now it exists so the project container can bind it.
#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

class TouchManager : public Engine::MonoBehaviour {};

}  // namespace Thumperoo
