#pragma once
// Starts the game: the project container, the two scenes, then the boot scene.
namespace Thumperoo {

// Registers the boot scene (build index 0) and "game_thumperoo" (build index 1).
void RegisterScenes();
// GameInstaller, RegisterScenes and loading the boot scene, in that order.
void BootGame();

}  // namespace Thumperoo
