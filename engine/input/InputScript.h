#pragma once
// Scripted touches, one event a line:
//   T down F X Y    finger F (0..9) touches viewport point (X, Y): (0,0) bottom-left, (1,1) top-right
//   T move F X Y    it slides there
//   T up F          it lifts
//   T NAME ARGS...  a command registered with RegisterCommand
// T is seconds of the game's clock since start (Time::unscaledTime, so pausing the game
// does not stall the script). An event applies in the Input phase of the first frame
// whose clock has reached T, in file order. `#` starts a comment; blank lines are
// skipped. Malformed lines and unknown commands are reported as warnings
// "input script line N: ..." and skipped. While a script runs (until its last line has
// run and its fingers are up) real touches and the mouse are ignored.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class InputScript {
 public:
  // Runs when the command's line comes due. Returns false when the arguments are wrong;
  // the line is then reported.
  using CommandHandler = std::function<bool(const std::vector<std::string>& args, int lineNo)>;
  // False (and nothing registered) for the built-in words down, move and up.
  static bool RegisterCommand(const std::string& name, CommandHandler handler);
  static void UnregisterCommand(const std::string& name);

  // Replaces any running script. A file that cannot be read (or a directory) is logged
  // as an error and nothing runs. The file is read once, so a pipe works. Returns the
  // number of events kept.
  static int Load(const std::string& path);
  static int LoadFromString(const std::string& text);
  // From a command's handler: the events of `text` (lines of the same form) run right
  // after the command, from the next frame on, ahead of the rest of the script, whose
  // lines keep their times (a line whose time has passed meanwhile runs as soon as they
  // are done). Warnings about
  // them name `lineNo`, the command's line. Returns the number of events kept; 0 when no
  // script runs.
  static int InsertNext(const std::string& text, int lineNo);
  static void Stop();
  static bool IsRunning();
  static int RemainingEvents();

  // Applies the events now due; called by Input::Update.
  static void Pump();
};

}  // namespace Engine
