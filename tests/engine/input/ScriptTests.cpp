/*
 * Feeds timed text scripts to InputScript and checks the touches, pointer and warnings that follow
 * as frames advance. Loading parses the lines and reports the bad ones; running frames then
 * applies the events as their times are reached. Registered commands join the same sequence and
 * may insert further steps into it. Frames last 1/60 s, so 0.1 s falls on frame 6. The command
 * table outlives a single script, so tests that add handlers take them out again.
 */
#include <cstdio>
#include <fstream>

#include "InputTestSupport.h"

using namespace Engine;
using sdl::Send;

namespace {
// The frame (1-based) in which a scripted finger first shows a phase.
struct Seen {
  int frame;
  TouchPhase phase;
  Vector2 position;
};
}  // namespace

TEST_F(InputTest, ScriptedTouchesApplyOnTheFirstFrameThatReachesTheirTime) {
  InputScript::LoadFromString(
      "# one event a line\n"
      "0.50 down 0 0.25 0.50    # touches\n"
      "\n"
      "0.60 move 0 0.30 0.50\n"
      "1.00 up 0\n");
  std::vector<Seen> seen;
  for (int frame = 1; frame <= 64; ++frame) {
    Frames(1);
    // Only a change of phase is recorded, so 64 frames shrink to five entries, each with the
    // position at the first frame of its phase.
    if (const Touch* t = Finger(0); t && (seen.empty() || seen.back().phase != t->phase))
      seen.push_back({frame, t->phase, t->position});
  }
  ASSERT_EQ(seen.size(), 5u);
  const Seen expected[] = {
      {30, TouchPhase::Began, {320, 360}},      // 30 / 60 s = 0.5
      {31, TouchPhase::Stationary, {320, 360}},  // held still between events
      {36, TouchPhase::Moved, {384, 360}},
      {37, TouchPhase::Stationary, {384, 360}},
      {60, TouchPhase::Ended, {384, 360}},       // lifts where it was
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].frame, expected[i].frame) << i;
    EXPECT_EQ(seen[i].phase, expected[i].phase) << i;
    EXPECT_EQ(seen[i].position, expected[i].position) << i;
  }
  EXPECT_EQ(Input::touchCount, 0);  // removed the frame after it ended
  EXPECT_FALSE(InputScript::IsRunning());
}

TEST_F(InputTest, ScriptDrivesThePointerAndKeepsTheRealMouseOut) {
  InputScript::LoadFromString("0 down 0 0.5 0.5\n0.1 up 0\n0.1 down 1 0.1 0.1\n0.2 up 1\n");
  // Arrives while the script is running; were it let in, the pointer could end up at (10, 710)
  // instead of the scripted centre.
  Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::touchCount, 1);
  EXPECT_EQ(Vector2(Input::mousePosition), Vector2(640, 360));
  Frames(5);  // 0.1 s
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButton(0));  // finger 1 is not the pointer; the mouse is out
  EXPECT_EQ(Input::touchCount, 1);
  Frames(10);
  EXPECT_FALSE(InputScript::IsRunning());
  // Once the script is over the mouse is finger 0 again.
  Send(sdl::MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, MalformedLinesAreReportedByNumberAndSkipped) {
  const int kept = InputScript::LoadFromString(
      "0.1 down 0 0.5 0.5\n"   // 1 ok
      "abc down 1 0.5 0.5\n"   // 2
      "0.2 down 12 0.5 0.5\n"  // 3
      "0.2 down 1 1.5 0.5\n"   // 4
      "0.2 down 1 0.5\n"       // 5
      "0.2 jump 1\n"           // 6
      "0.3 up 3\n"             // 7
      "0.3 down 0 0.1 0.1\n"   // 8
      "0.4\n"                  // 9
      "-1 up 0\n"              // 10
      "0.4 move 0 nan 0.2\n"   // 11
      "0.5 up 0 now\n"         // 12
      "0.5 up 0\n");           // 13 ok
  EXPECT_EQ(kept, 2);
  const char* reports[] = {
      "line 2: 'abc' is not a time",          "line 3: finger '12' is not 0 to 9",
      "line 4: x '1.5' is not a viewport",    "line 5: expected 'T down F X Y'",
      "line 6: unknown command 'jump'",       "line 7: finger 3 is not down",
      "line 8: finger 0 is already down",     "line 9: a time with no event",
      "line 10: '-1' is not a time",          "line 11: x 'nan' is not a viewport",
      "line 12: expected 'T up F'",
  };
  for (const char* r : reports) EXPECT_TRUE(Log::Contains(LogLevel::Warning, std::string("input script ") + r)) << r;
  EXPECT_FALSE(Log::Contains("line 1:"));
  EXPECT_FALSE(Log::Contains("line 13:"));
  Frames(40);
  EXPECT_FALSE(InputScript::IsRunning());
}

TEST_F(InputTest, RegisteredCommandsRunInOrderWithTheirArguments) {
  std::vector<std::string> calls;
  ASSERT_TRUE(InputScript::RegisterCommand("select", [&](const std::vector<std::string>& args, int line) {
    calls.push_back("select " + args.at(0) + " @" + std::to_string(line) + " f" + std::to_string(Time::frameCount));
    return true;
  }));
  ASSERT_TRUE(InputScript::RegisterCommand("hit", [&](const std::vector<std::string>& args, int) {
    calls.push_back("hit touches=" + std::to_string(Input::touchCount));
    return args.size() == 1;
  }));
  EXPECT_FALSE(InputScript::RegisterCommand("down", [](auto&, int) { return true; }));

  InputScript::LoadFromString(
      "0.1 select Katana\n"
      "0.2 down 0 0.5 0.5\n"
      "0.2 hit Head\n"
      "0.3 hit\n");
  Frames(20);
  // 0.1 s is frame 6. The first hit already sees one touch, because the down on the line above has
  // the same time and goes first.
  EXPECT_EQ(calls, (std::vector<std::string>{"select Katana @1 f6", "hit touches=1", "hit touches=1"}));
  EXPECT_TRUE(Log::Contains(LogLevel::Warning, "input script line 4: 'hit' could not run"));
  EXPECT_FALSE(Log::Contains("line 3:"));
  // The handlers hold references to this test's locals, so they must be gone before it returns.
  InputScript::UnregisterCommand("select");
  InputScript::UnregisterCommand("hit");
  InputScript::LoadFromString("0 hit Head\n");
  EXPECT_TRUE(Log::Contains("input script line 1: unknown command 'hit'"));
}

TEST_F(InputTest, ACommandInsertsStepsAheadOfTheRestWhileHeldFingersStayDown) {
  std::vector<std::string> seen;
  InputScript::RegisterCommand("poke", [&](const std::vector<std::string>&, int line) {
    char steps[96];
    std::snprintf(steps, sizeof steps, "%.4f down 1 0.9 0.9\n%.4f up 1\n0 bogus\n", Time::unscaledTime,
                  Time::unscaledTime + 0.2f);
    // Two of the three lines are valid, so InsertNext gives 2; the bogus one is reported under the
    // line number passed in, that of poke itself.
    return InputScript::InsertNext(steps, line) == 2;
  });
  InputScript::LoadFromString(
      "0 down 0 0.1 0.1\n"
      "0.1 poke\n"
      "0.15 move 0 0.2 0.1\n"  // due while the steps run: comes right after them
      "0.5 up 0\n");
  bool bothDown = false;
  int frames = 0;
  for (; frames < 60 && InputScript::IsRunning(); ++frames) {
    Frames(1);
    const Touch* step = Finger(1);
    if (step && step->phase != TouchPhase::Ended) {
      bothDown = true;
      // The move is due at 0.15 s but waits for the inserted lift at 0.3 s, so finger 0 is still
      // at 0.1 * 1280 = 128 and 0.1 * 720 = 72.
      EXPECT_EQ(Finger(0)->position, Vector2(128, 72)) << "the later move waits for the steps";
    }
    if (const Touch* t = Finger(0); t && t->phase == TouchPhase::Moved) {
      EXPECT_TRUE(step && step->phase == TouchPhase::Ended);
      seen.push_back("moved at " + std::to_string(Time::frameCount));
    }
  }
  EXPECT_TRUE(bothDown);
  EXPECT_EQ(seen, (std::vector<std::string>{"moved at 18"})) << "right after the step's lift at 0.3 s";
  EXPECT_TRUE(Log::Contains("input script line 2: unknown command 'bogus'"));
  EXPECT_FALSE(Log::Contains("is not down"));
  // The loop stops on the frame that lifts finger 0, when the ended touch is still listed; one
  // more frame removes it.
  Frames(1);
  EXPECT_EQ(Input::touchCount, 0);
  InputScript::UnregisterCommand("poke");
}

TEST_F(InputTest, ScriptFileFromTheCommandLineOrMissing) {
  const std::string path = ::testing::TempDir() + "thumperoo_input_script.txt";
  {
    // The inner block closes the stream, so the text is written out before the script is read.
    std::ofstream f(path);
    f << "0 down 3 0.0 1.0\n";
  }
  Application::options.flags.emplace_back("--input", path);
  Frames(1);
  ASSERT_EQ(Input::touchCount, 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(0, 720));
  std::remove(path.c_str());

  EXPECT_EQ(InputScript::Load(path), 0);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "input script not found or unreadable: " + path));
  EXPECT_FALSE(InputScript::IsRunning());
  Frames(2);

  Log::Clear();
  const std::string dir = ::testing::TempDir();
  // A directory gets its own message, not the one for a missing file or a report of an empty
  // script.
  EXPECT_EQ(InputScript::Load(dir), 0);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "input script " + dir + " is a directory, not a script file"));
  EXPECT_FALSE(Log::Contains("0 events"));
}

TEST_F(InputTest, ViewportPointsFollowTheCurrentScreenSize) {
  InputScript::LoadFromString("0 down 0 0.5 0.25\n0.1 move 0 1 1\n");
  Screen::width = 800;
  Screen::height = 400;
  Frames(1);
  // Points are scaled when the event is applied, not when it is loaded: 0.5 * 800 = 400 and 0.25 *
  // 400 = 100, though loading happened at 1280 by 720.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(400, 100));
  Screen::width = 1920;
  Screen::height = 1080;
  Frames(6);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(1920, 1080));
}
