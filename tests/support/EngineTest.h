#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

// Every engine test starts from an empty world, a zeroed clock and an empty log.
// Derive from it (or alias it) and step frames with Frames(n).
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Application::ResetForTests();
    Engine::Log::Clear();
    Engine::Log::echoWarnings = false;
  }
  void TearDown() override { Engine::Application::ResetForTests(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Application::RunFrame(1.0f / 60.0f);
  }
};

using CoreTest = EngineTest;
