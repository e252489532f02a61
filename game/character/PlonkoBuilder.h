#pragma once
// The character and the room's frame as scene content: the six pieces with their
// bodies, joints, skins, overlays and faces, the ropes it hangs from, the voice, and the
// walls, floor and ceiling that follow the screen's edges.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "nlohmann/json.hpp"

namespace Thumperoo {

class PlonkoController;

class PlonkoBuilder {
 public:
  // Where the torso hangs when the character is built.
  static constexpr Engine::Vector2 kTorsoRest{0, -0.2f};
  static constexpr const char* kDefaultSkin = "default";

  // The whole game-scene share of the character: light, room frame, character with its
  // ropes and buoyancy, the debug hitter, and its report section.
  static PlonkoController* BuildScene();
  // How far the floor's top stands above the screen's bottom edge: at the item bar's top
  // edge on a 16:9 screen seen with that orthographic size.
  static float FloorRise(float orthographicSize);
  // The walls, floor and ceiling (tag "Cube"), each on a Bound at its screen edge.
  static Engine::GameObject* BuildRoomFrame();
  // The character hanging with its torso at `torso` (world), its ropes tied to
  // `ceiling` (the top edge's Bound; without one, to a fixed line at y = 5).
  static PlonkoController* BuildCharacter(Engine::Vector2 torso = kTorsoRest, Engine::Transform* ceiling = nullptr);

  // The script line `T hit PART KIND DAMAGE`: registered once at start-up, because a
  // script is read on the first frame; it acts on the character of the running scene.
  static void RegisterCommands();
  static bool HitCommand(const std::vector<std::string>& args);

  // The character's entry of the run report.
  static nlohmann::ordered_json Report(const PlonkoController* plonko);

  // Which layers meet: linked pieces pass through each other, separated pieces touch
  // only the room and the items, held items pass through walls.
  static void SetUpLayers();
};

}  // namespace Thumperoo
