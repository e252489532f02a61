#pragma once
// Tests that write pictures for a person to look at, around any game fixture: the folder
// comes from an environment variable, and without it the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Graphics.h"

template <class Base>
class PictureTest : public Base {
 protected:
  // The environment variable that names the folder for the pictures.
  virtual const char* FolderVariable() const = 0;

  void SetUp() override {
    const char* dir = std::getenv(FolderVariable());
    if (!dir || !*dir) GTEST_SKIP() << "set " << FolderVariable() << " to a folder to write the pictures";
    out = dir;
    std::filesystem::create_directories(out);
    ASSERT_TRUE(Engine::Graphics::InitHeadless(1280, 720));
    Base::SetUp();
  }
  void TearDown() override {
    if (out.empty()) return;
    Base::TearDown();
    Engine::Graphics::Shutdown();
  }
  // One more frame, then the screen as `name`.png.
  void Shot(const std::string& name) {
    this->Frames(1);
    ASSERT_TRUE(Engine::Graphics::SaveScreenshot((out / (name + ".png")).string()));
  }
  std::filesystem::path out;
};
