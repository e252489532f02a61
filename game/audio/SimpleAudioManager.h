#pragma once
// The game's audio service. Its channels and operations arrive with the audio work;
// for now it exists so the project container can bind it.
#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

class SimpleAudioManager : public Engine::MonoBehaviour {
 public:
  float baseVolume = 1.0f;
};

}  // namespace Thumperoo
