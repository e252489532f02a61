// The game's entry point: parses the command line and runs the frame loop.
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"

int main(int argc, char** argv) {
  using namespace Engine;
  std::string error;
  if (!Application::ParseCommandLine(argc, argv, Application::options, &error)) {
    std::fprintf(stderr, "thumperoo: %s\n", error.c_str());
    std::fprintf(stderr, "usage: thumperoo [--headless] [--frames N] [--seed S] [--data-dir DIR]\n");
    return 2;
  }
  Log::echoInfo = true;
  if (!Application::options.headless) {
    Debug::Log("No window yet: running the headless loop");
    Application::options.headless = true;
  }
  if (Application::options.frames < 0 && !Application::options.Has("--forever")) Application::options.frames = 600;
  int code = Application::Run();
  Debug::Log("Ran ", Time::frameCount, " frames, ", Time::time, " s of game time");
  return code;
}
