/*
 * Kills the character, has the game write its state to a JSON file, then parses that file and
 * compares it with the live objects. No frame runs between writing and comparing, so the clock and
 * the positions must agree. A second test aims at a folder that does not exist and expects a false
 * result and a logged error.
 */
#include <filesystem>
#include <fstream>

#include "CharacterTest.h"
#include "game/frame/Report.h"

using namespace Engine;
using namespace Thumperoo;

using ReportTest = CharacterTest;

TEST_F(ReportTest, TheReportCarriesFrameTimeCameraAndTheCharacter) {
  Frames(30);
  Head()->GetDamage(500, DamageType::InstantDie);
  const std::string path = (dataDir / "report.json").string();
  ASSERT_TRUE(GameReport::Write(path));
  std::ifstream in(path);
  auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["frame"], Time::frameCount);
  EXPECT_NEAR(j["time"].get<float>(), Time::time, 1e-4f);
  EXPECT_FLOAT_EQ(j["camera"]["size"].get<float>(), 5);
  EXPECT_NEAR(j["camera"]["aspect"].get<float>(), 1280.0f / 720.0f, 1e-4f);
  EXPECT_TRUE(j["camera"].contains("x") && j["camera"].contains("y"));
  auto c = j["character"];
  EXPECT_EQ(c["state"], "dead");
  EXPECT_EQ(c["dead"], true);
  EXPECT_EQ(c["instantDie"], true);
  ASSERT_EQ(c["parts"].size(), 6u);
  // Follows the order of Parts(), because the same index is used for the live positions below.
  const char* order[] = {"Head", "Body", "RightFoot", "LeftFoot", "LeftHand", "RightHand"};
  for (int i = 0; i < 6; ++i) {
    auto p = c["parts"][i];
    EXPECT_EQ(p["type"], order[i]);
    EXPECT_EQ(p["maxHp"], 500);
    EXPECT_EQ(p["linked"], false);
    EXPECT_NEAR(p["x"].get<float>(), plonko->Parts()[i]->transform()->Position().x, 1e-4f);
    EXPECT_NEAR(p["y"].get<float>(), plonko->Parts()[i]->transform()->Position().y, 1e-4f);
  }
  // The blow of 500 uses up the head's full 500, while the body keeps all of its own.
  EXPECT_EQ(c["parts"][0]["hp"], 0);
  EXPECT_EQ(c["parts"][1]["hp"], 500);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(ReportTest, AnUnwritablePathFailsWithAnError) {
  EXPECT_FALSE(GameReport::Write((dataDir / "no-such-dir" / "report.json").string()));
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "Cannot write the report"));
}
