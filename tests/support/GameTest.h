#pragma once
// Game tests: a clean world plus a real preference file in a fresh temporary directory,
// so restarts can be tested through the file itself.
#include <filesystem>
#include <string>

#include "engine/async/Routine.h"
#include "engine/services/Prefs.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/FirebaseManager.h"
#include "game/frame/Tasks.h"
#include "support/EngineTest.h"

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Routines::Install();
    Thumperoo::ResetTasksForTests();
    Thumperoo::FirebaseManager::settings = {};
    Thumperoo::FirebaseManager::settings.fetchDelay = 0;
    Thumperoo::AppLovinAds::settings = {};
    dataDir = std::filesystem::temp_directory_path() /
              ("thumperoo-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Engine::Prefs::SetDirectory(dataDir.string());
  }
  void TearDown() override {
    Engine::Prefs::Shutdown();
    Engine::Prefs::SetDirectory("");
    Thumperoo::ResetTasksForTests();
    EngineTest::TearDown();
    std::filesystem::remove_all(dataDir);
  }
  // As if the game quit and started again: the store forgets and re-reads its file.
  void Restart() { Engine::Prefs::Shutdown(); }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

  std::filesystem::path dataDir;
  static inline int counter = 0;
};
