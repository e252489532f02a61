#pragma once
// Joins the engine libraries to each other the way the game needs: physics steps and
// answers the UI's and particles' world queries, input feeds the UI's pointers, the
// renderer tells the UI sprite and text sizes, and clips can swap sprites and colours.
// Idempotent; tests call it after each reset.
namespace Thumperoo {

void InstallPlatform();

}  // namespace Thumperoo
