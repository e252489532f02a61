#pragma once
// The application going to the background and coming back, and its quitting, as the
// services that report sessions want to hear them. A pause is the window being hidden
// or minimised (Application::suspended turning on); the app's main calls NotifyQuit
// once its frame loop has ended.
#include "game/frame/Event.h"

namespace Thumperoo {

class AppLifecycle {
 public:
  // Raised with true when the application goes to the background, false when it is
  // back. Watching starts with the first listener.
  static Event<bool>& OnApplicationPause();
  static Event<>& OnApplicationQuit();

  // Scripts and tests: a trip to the background and back. The pause is raised now and
  // the return on the next frame, when the watcher sees the window still up.
  static void SimulateBackgroundTrip();
  static void NotifyQuit();
};

}  // namespace Thumperoo
