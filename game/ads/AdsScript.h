#pragma once
// The ads and their screens seen from outside: the run report's "ads" key and the
// script lines that work them.
//
//   T ad-close          closes the ad card on screen, as its cross does (a warning while
//                       the card cannot be closed yet)
//   T continue          presses the continue screen's button
//   T update            presses the forced-update screen's button
//   T background        the app goes to the background and comes back on the next frame
//   T ad-network on|off the simulated ad network comes up or goes down
namespace Thumperoo {

struct AdsScript {
  static void RegisterCommands();
  static void AddReportSections();
};

}  // namespace Thumperoo
