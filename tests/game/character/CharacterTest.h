#pragma once
// Character tests run the real game scene: the room's frame and the character as the
// game builds them, with sound going to the recording device.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "game/character/BodyPart.h"
#include "game/character/JointPart.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/character/PlonkoState.h"
#include "game/frame/Boot.h"
#include "game/frame/GameDefine.h"
#include "game/frame/Installers.h"
#include "game/frame/Platform.h"
#include "support/GameTest.h"

class CharacterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::Application::options.headless = true;
    Thumperoo::InstallPlatform();
    Thumperoo::GameInstaller::Install();
    Thumperoo::RegisterScenes();
    Engine::SceneManager::LoadScene(Thumperoo::GameDefine::GAME_SCENE_INDEX);
    Frames(1);
    plonko = Engine::FindObjectOfType<Thumperoo::PlonkoController>();
    ASSERT_NE(plonko, nullptr);
    Engine::Audio::ClearRecorded();
  }

  Thumperoo::BodyPart* Part(Thumperoo::BodyPartType t) const { return plonko->GetBodyPart(t); }
  Thumperoo::BodyPart* Head() const { return Part(Thumperoo::BodyPartType::Head); }
  Thumperoo::BodyPart* Torso() const { return Part(Thumperoo::BodyPartType::Body); }
  Thumperoo::BodyPart* LeftHand() const { return Part(Thumperoo::BodyPartType::LeftHand); }
  // Shown in the hierarchy.
  static bool Shown(const Engine::GameObject* g) { return g && g->ActiveInHierarchy(); }
  static bool Shown(const Engine::Ref<Engine::GameObject>& g) { return Shown(g.Get()); }
  // Sounds played since the last clear whose path contains `part`.
  static int Played(const std::string& part) {
    int n = 0;
    for (auto& r : Engine::Audio::Recorded())
      if (r.clip.find(part) != std::string::npos) ++n;
    return n;
  }

  Thumperoo::PlonkoController* plonko = nullptr;
};
