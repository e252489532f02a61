#include "game/frame/Boot.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/character/PlonkoBuilder.h"
#include "game/character/PlonkoRoom.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Installers.h"
#include "game/frame/LoadingScreen.h"

namespace Thumperoo {

using namespace Engine;

static void BuildBootScene() {
  auto* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = Color::FromHex("#2b2233");
  cam->transform()->SetPosition({0, 0, -10});
  LoadingScreen::Build();
}

static void BuildGameScene() {
  auto* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = Color::FromHex("#2b2233");
  cam->transform()->SetPosition({0, 0, -10});
  PlonkoRoom::Build();
  PlonkoBuilder::BuildScene();
}

void RegisterScenes() {
  PlonkoBuilder::RegisterCommands();
  SceneManager::AddToBuild(GameDefine::BOOT_SCENE_INDEX, "boot", BuildBootScene);
  SceneManager::AddToBuild(GameDefine::GAME_SCENE_INDEX, GameDefine::GAME_SCENE, BuildGameScene);
}

void BootGame() {
  GameInstaller::Install();
  RegisterScenes();
  SceneManager::LoadScene(GameDefine::BOOT_SCENE_INDEX);
}

}  // namespace Thumperoo
