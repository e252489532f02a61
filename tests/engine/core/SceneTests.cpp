/*
 * Drives scene switching and command line parsing through the engine's static interfaces. Builders
 * registered by index fill the scenes; a synchronous load sets the starting scene, and the
 * asynchronous one advances while the test runs frames. What survives the switch is then looked up
 * by name and by type. The parsing test feeds argument arrays in and reads the options back.
 */
#include "support/EngineTest.h"

using namespace Engine;

using SceneTest = CoreTest;

namespace {
class Marker : public Behaviour {};
}  // namespace

TEST_F(SceneTest, AsyncLoadReportsProgressThenActivatesKeepingSurvivors) {
  SceneManager::AddToBuild(0, "boot", [] { GameObject::Create("bootThing"); });
  SceneManager::AddToBuild(1, "game", [] { GameObject::Create("gameThing")->AddComponent<Marker>(); });
  SceneManager::LoadScene(0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "boot");
  GameObject* keep = GameObject::Create("keeper");
  SceneManager::DontDestroyOnLoad(keep);
  // Taken before the switch, because the Ref tests false once its object is destroyed, which a raw
  // pointer could not show.
  Ref<GameObject> bootThing(FindGameObject("bootThing"));
  ASSERT_TRUE(bootThing);

  auto op = SceneManager::LoadSceneAsync(1);
  // Starts below zero so that a first progress of 0 passes the check that it does not fall.
  float last = -1;
  int frames = 0;
  // The cap of 100 frames turns a load that does not finish into a failed assertion instead of a
  // hang.
  while (!op->isDone && frames < 100) {
    Frames(1);
    ++frames;
    EXPECT_GE(op->progress, last);
    if (!op->isDone) {
      EXPECT_LE(op->progress, 0.9f);
    }
    last = op->progress;
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(op->progress, 1.0f);
  EXPECT_GT(frames, 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "game");
  EXPECT_TRUE(SceneManager::GetActiveScene().isLoaded);
  EXPECT_FALSE(bootThing);
  EXPECT_NE(FindGameObject("keeper"), nullptr);
  EXPECT_NE(FindObjectOfType<Marker>(), nullptr);
}

TEST_F(SceneTest, UnknownBuildIndexIsAnErrorNotACrash) {
  auto op = SceneManager::LoadSceneAsync(5);
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "build index 5"));
}

TEST_F(SceneTest, CommandLineFlags) {
  const char* argv[] = {"game", "--headless", "--frames", "120", "--seed", "9", "--screenshot", "a.png", "--gallery"};
  AppOptions o;
  std::string err;
  ASSERT_TRUE(Application::ParseCommandLine(9, argv, o, &err)) << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.seed, 9u);
  EXPECT_EQ(o.Get("--screenshot").value(), "a.png");
  EXPECT_TRUE(o.Has("--gallery"));
  // Numbers the option cannot hold are refused, not wrapped into another number.
  const char* bad[][2] = {{"--frames", "ten"},
                          {"--frames", "4294967296"},
                          {"--frames", "2147483648"},
                          {"--frames", "-1"},
                          {"--frames", "99999999999999999999"},
                          {"--seed", "99999999999999999999"},
                          {"--seed", "-3"},
                          {"--seed", "0x10"}};
  // 4294967296 is 2^32 and would wrap to 0 in 32 bits; 2147483648 is one above the largest int.
  for (auto& b : bad) {
    const char* args[] = {"game", b[0], b[1]};
    // Emptied for each pair, so a message left by the pair before cannot satisfy the search for
    // the option name.
    err.clear();
    EXPECT_FALSE(Application::ParseCommandLine(3, args, o, &err)) << b[0] << " " << b[1];
    EXPECT_NE(err.find(b[0]), std::string::npos) << err;
  }
  const char* edge[] = {"game", "--frames", "2147483647", "--seed", "18446744073709551615"};
  ASSERT_TRUE(Application::ParseCommandLine(5, edge, o, &err)) << err;
  EXPECT_EQ(o.frames, 2147483647);
  EXPECT_EQ(o.seed, 18446744073709551615u);
}
