// Renders the effects showcase headless and writes pictures for looking at by eye: the
// whole scene, and each effect cropped around its slot at a few moments of its burst.
//   effects_screenshots [output folder, default /tmp/thumperoo-fx]
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "game/audio/EffectsShowcase.h"
#include "game/audio/ParticleEffectManager.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

PixelImage Crop(const PixelImage& img, int x0, int y0, int w, int h) {
  PixelImage out;
  x0 = std::clamp(x0, 0, img.width - w);
  y0 = std::clamp(y0, 0, img.height - h);
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(&img.rgba[(static_cast<size_t>(y0 + y) * img.width + x0) * 4], static_cast<size_t>(w) * 4,
                &out.rgba[static_cast<size_t>(y) * w * 4]);
  return out;
}

void Frames(int n) {
  for (int i = 0; i < n; ++i) Application::RunFrame(1.0f / 60.0f);
}

std::string Slug(std::string s) {
  for (char& c : s) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp/thumperoo-fx";
  std::filesystem::create_directories(dir);
  Application::options.headless = true;
  Random::InitState(3);
  if (!Graphics::InitHeadless(1280, 720)) return 1;
  Audio::Install();
  EffectsShowcase::Build();
  Frames(2);
  auto* director = FindObjectOfType<EffectsDirector>();
  director->looping = false;
  Frames(150);  // the first round, already started, burns out

  // The whole scene with every effect going off at once.
  for (size_t i = 0; i < EffectsShowcase::Slots().size(); ++i) director->PlaySlot(i);
  Frames(15);
  Graphics::ReadPixels().SavePng(dir + "/showcase.png");
  Frames(240);

  Camera* cam = Camera::Main();
  const int times[] = {6, 15, 30, 50};  // frames after the play
  for (size_t i = 0; i < EffectsShowcase::Slots().size(); ++i) {
    const auto& slot = EffectsShowcase::Slots()[i];
    director->PlaySlot(i);
    int done = 0;
    for (int t : times) {
      Frames(t - done);
      done = t;
      Vector3 c = cam->WorldToScreenPoint(slot.position);
      int w = 440, h = 440;
      PixelImage img = Graphics::ReadPixels();
      Crop(img, static_cast<int>(c.x) - w / 2, img.height - static_cast<int>(c.y) - h / 2 - 40, w, h)
          .SavePng(dir + "/" + Slug(slot.name) + "_f" + std::to_string(t) + ".png");
    }
    Frames(240 - done);
  }
  std::printf("wrote %s\n", dir.c_str());
  Graphics::Shutdown();
  return 0;
}
