#include "game/frame/Boot.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/ads/AdsScript.h"
#include "game/audio/CameraShaker.h"
#include "game/character/PlonkoBuilder.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoRoom.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Installers.h"
#include "game/frame/LoadingScreen.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/RecycleBin.h"
#include "game/items/framework/StuffCatalog.h"
#include "game/items/framework/StuffManager.h"
#include "game/ui/ContinueScreen.h"
#include "game/ui/ForceUpdateScreen.h"
#include "game/ui/ItemBarScript.h"
#include "game/ui/ResizeToScreen.h"
#include "game/ui/UIManager.h"

namespace Thumperoo {

using namespace Engine;

// The bin's height on the right edge: clear of the settings button above, the bar below.
static constexpr float kRecycleBinHeight = 1.2f;

static void BuildBootScene() {
  auto* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = Color::FromHex("#2b2233");
  cam->transform()->SetPosition({0, 0, -10});
  LoadingScreen::Build();
}

// What the settings panel offers: the rooms and skins of the build, each with its icon.
static std::vector<ChoiceEntry> RoomChoices() {
  std::vector<ChoiceEntry> out;
  if (auto* room = FindObjectOfType<PlonkoRoom>(true))
    for (const RoomSkin& r : room->skins) {
      std::string icon = r.skin;
      if (icon.size() > 4 && icon.ends_with(".svg")) icon.insert(icon.size() - 4, "_icon");
      out.push_back({r.id, icon});
    }
  return out;
}

static std::vector<ChoiceEntry> SkinChoices() {
  std::vector<ChoiceEntry> out;
  auto* plonko = FindObjectOfType<PlonkoController>(true);
  if (BodyPart* torso = plonko ? plonko->Torso() : nullptr)
    for (const PlonkoSkin& s : torso->skins) out.push_back({s.id, "art/character/" + s.id + "/icon.svg"});
  return out;
}

// The item registry with the build's handlers, the recycle bin and the screen layer.
static void BuildItemsAndBar() {
  std::vector<StuffEntry> items = StuffCatalog::Items();
  StuffManager::Build(items);
  RecycleBin::Build(kRecycleBinHeight);
  UIManager::Build(items, StuffCatalog::Tabs(), RoomChoices(), SkinChoices());
  ContinueScreen::Build();
  ForceUpdateScreen::Build();
  ItemBarScript::AddReportSections();
  AdsScript::AddReportSections();
}

static void BuildGameScene() {
  auto* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>()->backgroundColor = Color::FromHex("#2b2233");
  cam->transform()->SetPosition({0, 0, -10});
  cam->AddComponent<CameraShaker>();
  cam->AddComponent<CameraShake>();
  PlonkoRoom* room = PlonkoRoom::Build();
  // The room's picture covers the view on any screen shape.
  if (SpriteRenderer* bg = room->currentRoom.Get()) bg->gameObject()->AddComponent<ResizeToScreen>();
  PlonkoController* plonko = PlonkoBuilder::BuildScene();
  // The teddy of a teddy conversion is an item (the toys'); the character takes it by name.
  if (plonko) plonko->rig._toyCtrl = ItemRegistry::Instance().FindTemplate("Teddy");
  BuildItemsAndBar();
}

void RegisterScenes() {
  PlonkoBuilder::RegisterCommands();
  ItemBarScript::RegisterCommands();
  AdsScript::RegisterCommands();
  SceneManager::AddToBuild(GameDefine::BOOT_SCENE_INDEX, "boot", BuildBootScene);
  SceneManager::AddToBuild(GameDefine::GAME_SCENE_INDEX, GameDefine::GAME_SCENE, BuildGameScene);
}

void BootGame() {
  GameInstaller::Install();
  RegisterScenes();
  SceneManager::LoadScene(GameDefine::BOOT_SCENE_INDEX);
}

}  // namespace Thumperoo
