#pragma once
// The item bar seen from outside: the run report's keys for the current item, the
// bar's items, the live item objects and the two screens, and the script lines that
// work the bar through real touches.
//
//   T select ID   taps the button of item ID where it is on screen, first tapping its
//                 tab and dragging its row until it shows, as a player would
//   T revive      taps the death canvas's revive control
//   T press NAME  taps the first showing object named NAME that a tap would reach
//                 where it is on screen: a control ("SettingsButton", "Resume",
//                 "Close") or an object with a collider ("RecycleBin")
//
// A select takes several steps, each planned from what the screen shows once the step
// before has settled; the steps go into the running script right after the select's
// line, with a finger nobody holds, ahead of the rest, whose lines keep their own times
// (a line whose time has passed while the steps ran comes right after them). Fingers
// the script holds stay down across a select. A select waits for the bar while the
// game loads; a bar covered by an open panel is reported and the select skipped.
#include <string>
#include <vector>

namespace Thumperoo {

class ItemBarScript {
 public:
  // Registered once at start-up: a script is read on its first frame.
  static void RegisterCommands();
  static void AddReportSections();
  // Starts a script from text, as the --input file starts one.
  static int LoadScript(const std::string& text);

  static bool SelectCommand(const std::vector<std::string>& args, int lineNo);
  static bool ReviveCommand(const std::vector<std::string>& args, int lineNo);
  static bool PressCommand(const std::vector<std::string>& args, int lineNo);
};

}  // namespace Thumperoo
