// Pictures of the character's moments no key or script command can start (the golden
// character, an electrocution, the ants, the knight's arms, acid, pinning, the teddy
// conversion) for a person to look at: set
// THUMPEROO_CHAR_SHOTS to a folder to write them; without it the test is skipped.
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "support/PictureTest.h"
#include "game/character/CharacterTest.h"
#include "game/character/PlonkoRoom.h"
#include "game/character/SkinsRooms.h"
#include "game/items/toys/ToyController.h"
#include "game/ui/UIManager.h"

using namespace Engine;
using namespace Thumperoo;

class CharacterLook : public PictureTest<CharacterTest> {
 protected:
  const char* FolderVariable() const override { return "THUMPEROO_CHAR_SHOTS"; }
  void SetUp() override {
    PictureTest::SetUp();
    if (out.empty()) return;
    Seconds(1);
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

// Smoke keeps rising off the head and torso while the current flows.
TEST_F(CharacterLook, ElectrocutionSmoke) {
  plonko->ElectrocutePlonko(1, DamageType::ByGun, 0.5f, 3, 0.1f, 10);
  Seconds(1.2f);
  Shot("electrocuted_smoke");
  Closeup("electrocuted_smoke_close", Torso()->transform()->Position() + Vector3{0, 0.8f, 0}, 2.4f);
}

// The swarm grows from the feet over the arms and the torso, then carries the body off.
TEST_F(CharacterLook, AntSwarm) {
  plonko->PlayAntParticles();
  const std::pair<float, const char*> moments[] = {{0.5f, "ants_0_5s"}, {2.0f, "ants_2_5s"}, {1.0f, "ants_3_5s"}};
  for (auto& [wait, name] : moments) {
    Seconds(wait);
    Shot(name);
    Closeup(std::string(name) + "_close", Torso()->transform()->Position() + Vector3{0, -0.3f, 0}, 2.0f);
  }
  Seconds(1.0f);
  plonko->AntBringPlonkoToHive({4.5f, -2.2f, 0}, nullptr);
  Seconds(2.0f);
  Shot("ants_carrying");
  Closeup("ants_carrying_close", Torso()->transform()->Position() + Vector3{0, -0.4f, 0}, 2.0f);
}

TEST_F(CharacterLook, KnightWeapons) {
  plonko->ChangeBodySkin("knight");
  plonko->EquipKnightWeapons(true);
  Seconds(0.5f);
  Shot("knight_weapons");
  Closeup("knight_weapons_close", Torso()->transform()->Position() + Vector3{0, 0.3f, 0}, 2.0f);
  plonko->ChangeBodySkin("default");
  Seconds(0.3f);
  Closeup("weapons_default_skin_close", Torso()->transform()->Position() + Vector3{0, 0.3f, 0}, 2.0f);
}

TEST_F(CharacterLook, Acid) {
  plonko->TakeAcid(2, 1.4f, 0.65f);
  Seconds(1.0f);
  Shot("acid_1s");
  Seconds(0.9f);
  Closeup("acid_2s_close", Torso()->transform()->Position() + Vector3{0, 0.3f, 0}, 2.3f);
}

// Without buoyancy the body sags on its ropes; with it, it floats up again.
TEST_F(CharacterLook, Buoyancy) {
  plonko->SetBuoyancyEffect(false);
  Seconds(3);
  Shot("buoyancy_off");
  plonko->SetBuoyancyEffect(true);
  Seconds(3);
  Shot("buoyancy_on");
}

// Pinned in a swung pose: the pieces stand still, upright, where they were.
TEST_F(CharacterLook, Pinned) {
  for (auto& ref : plonko->Parts())
    ref->RgBody2D()->AddForce({1.2f, 0}, ForceMode2D::Impulse);
  Seconds(0.3f);
  plonko->StopMoving();
  Seconds(1.0f);
  Shot("pinned");
}

TEST_F(CharacterLook, FallenApartOnTheFloor) {
  Head()->GetDamage(500, DamageType::ByExplosion);
  for (auto& ref : plonko->Parts())
    ref->RgBody2D()->AddForce({ref->transform()->Position().x > 0 ? 2.0f : -2.0f, 1}, ForceMode2D::Impulse);
  Seconds(6);
  Shot("dead_apart_on_floor");
  // Without the death card in front.
  if (auto* ui = FindObjectOfType<UIManager>())
    if (GameObject* card = ui->plonkoDieCanvas.Get()) card->SetActive(false);
  Shot("dead_apart_on_floor_no_card");
}

// The decorations that stand on the floor, with pieces lying on it for comparison.
TEST_F(CharacterLook, DecorationsOnTheFloor) {
  auto* room = FindObjectOfType<PlonkoRoom>(true);
  ASSERT_NE(room, nullptr);
  Head()->GetDamage(500, DamageType::ByExplosion);
  Seconds(4);
  if (auto* ui = FindObjectOfType<UIManager>())
    if (GameObject* card = ui->plonkoDieCanvas.Get()) card->SetActive(false);
  for (const char* id : {"room_7", "room_3", "room_4", "room_6", "room_8"}) {
    room->ChangeRoom(id);
    Shot(std::string(id) + "_on_floor");
  }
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
