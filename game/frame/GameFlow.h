#pragma once
#include <string>

#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

// The scene-flow record: the name of the scene that was active when the first scene
// installer ran (the boot scene, for the whole run).
class GameFlow : public Engine::MonoBehaviour {
 public:
  std::string CurrentSceneName;
};

}  // namespace Thumperoo
