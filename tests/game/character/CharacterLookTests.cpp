// Pictures of the character's moments no key or script command can start (the golden
// character, an electrocution, the teddy conversion) for a person to look at: set
// THUMPEROO_CHAR_SHOTS to a folder to write them; without it the test is skipped.
#include <cstdlib>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "game/character/CharacterTest.h"
#include "game/character/SkinsRooms.h"
#include "game/character/ToyController.h"

using namespace Engine;
using namespace Thumperoo;

class CharacterLook : public CharacterTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("THUMPEROO_CHAR_SHOTS");
    if (!dir || !*dir) GTEST_SKIP() << "set THUMPEROO_CHAR_SHOTS to a folder to write the pictures";
    out = dir;
    std::filesystem::create_directories(out);
    ASSERT_TRUE(Graphics::InitHeadless(1280, 720));
    CharacterTest::SetUp();
    Seconds(1);
  }
  void TearDown() override {
    if (out.empty()) return;
    CharacterTest::TearDown();
    Graphics::Shutdown();
  }
  void Shot(const std::string& name) {
    Frames(1);
    ASSERT_TRUE(Graphics::SaveScreenshot((out / (name + ".png")).string()));
  }
  // The same frame seen up close around `at`, `halfHeight` world units up and down.
  void Closeup(const std::string& name, Vector3 at, float halfHeight = 2.2f) {
    Camera* cam = Camera::Main();
    Vector3 was = cam->transform()->Position();
    float size = cam->orthographicSize;
    cam->transform()->SetPosition({at.x, at.y, was.z});
    cam->orthographicSize = halfHeight;
    // Drawn without a frame: the camera's shaker puts it back every frame.
    Graphics::RenderFrame();
    ASSERT_TRUE(Graphics::ReadPixels().SavePng((out / (name + ".png")).string()));
    cam->transform()->SetPosition(was);
    cam->orthographicSize = size;
  }
  std::filesystem::path out;
};

// Up close, where seams between the pieces show.
TEST_F(CharacterLook, SkinsUpClose) {
  for (const SkinDef& d : SkinDefs()) {
    plonko->ChangeBodySkin(d.id);
    Seconds(0.3f);
    Closeup("skin_close_" + d.id, Torso()->transform()->Position() + Vector3{0, 0.4f, 0}, 1.9f);
  }
}

TEST_F(CharacterLook, GoldenCharacter) {
  plonko->SpawnGoldPlonko();
  Seconds(1.2f);
  Shot("gold_flying");
  Closeup("gold_flying_close", plonko->goldPlonko->transform()->Position());
  Closeup("gold_star_close", plonko->goldPlonko->transform()->Find("Star1")->Position(), 0.5f);
  Seconds(0.35f);
  Shot("gold_flying_later");
  for (int i = 0; i < 600 && plonko->goldPlonko && !plonko->IsDead(); ++i) Frames(1);
  Seconds(0.1f);
  Shot("gold_burst");
  Seconds(1.5f);
  Shot("gold_after");
}

TEST_F(CharacterLook, Electrocution) {
  plonko->ElectrocutePlonko(1, DamageType::ByGun, 0.5f, 3, 0.1f, 10);
  Seconds(0.3f);
  Shot("electrocuted");
  Closeup("electrocuted_close", Torso()->transform()->Position());
  Frames(7);
  Shot("electrocuted_flicker");
}

TEST_F(CharacterLook, TeddyConversion) {
  plonko->ConvertToTeddy(3);
  Seconds(0.2f);
  Shot("teddy_start");
  Seconds(0.25f);
  Shot("teddy_falling");
  if (auto* teddy = FindObjectOfType<ToyController>()) Closeup("teddy_close", teddy->transform()->Position(), 1.2f);
  Seconds(1.0f);
  Shot("teddy");
  Seconds(2.0f);
  Shot("teddy_back");
}
