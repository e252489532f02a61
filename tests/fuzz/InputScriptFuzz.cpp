/*
 * Plays one input as a script through the real frame loop and checks the fingers after each frame.
 * Two commands are registered before the text is loaded: "select", which inserts further timed
 * steps while the script runs, and "hit", which just checks its argument count. Playing stops when
 * the script ends or the frame limit is reached.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzTargets.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

namespace FuzzTargets {

using namespace Engine;

int InputScript(const uint8_t* data, size_t size) {
  Application::ResetForTests();
  Log::Clear();
  Log::echoWarnings = false;
  Input::Install();
  // As the bar's select does: a tap planned now goes in front of the rest, and the next
  // step of the select after it, up to a few steps.
  Engine::InputScript::RegisterCommand("select", [](const std::vector<std::string>& args, int line) {
    if (args.empty() || args.size() > 2) return false;
    int step = args.size() == 2 ? std::atoi(args[1].c_str()) : 0;
    // Ends the chain: steps 0, 1 and 2 each insert a tap and the next select, and step 3 inserts
    // nothing. Without it a select would go on renewing itself.
    if (step >= 3) return true;
    char steps[160];
    const float t = Time::unscaledTime;
    // At t = 2 this plans a press at 2.0, a release at 2.05 and the next select at 2.1. A long
    // name is cut to fit the buffer.
    std::snprintf(steps, sizeof steps, "%.4f down 9 0.5 0.1\n%.4f up 9\n%.4f select %s %d\n", t, t + 0.05f, t + 0.1f,
                  args[0].c_str(), step + 1);
    Engine::InputScript::InsertNext(steps, line);
    return true;
  });
  Engine::InputScript::RegisterCommand("hit", [](const std::vector<std::string>& args, int) { return args.size() == 3; });

  Engine::InputScript::LoadFromString(std::string(reinterpret_cast<const char*>(data), size));
  // Forty frames of 0.1 s bound the play to 4 s, however late the script's last step is.
  for (int frame = 0; frame < 40 && Engine::InputScript::IsRunning(); ++frame) {
    Application::RunFrame(0.1f);
    Check(Input::touchCount >= 0 && Input::touchCount <= Input::maxFingers, "at most ten fingers");
    for (const Touch& t : Input::touches()) {
      Check(std::isfinite(t.position.x) && std::isfinite(t.position.y), "a finger is somewhere");
      Check(t.position.x >= 0 && t.position.x <= static_cast<float>(Screen::width) && t.position.y >= 0 &&
                t.position.y <= static_cast<float>(Screen::height),
            "a finger is on the screen");
    }
  }
  Engine::InputScript::Stop();
  return 0;
}

}  // namespace FuzzTargets
