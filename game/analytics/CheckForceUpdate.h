#pragma once
// Once remote config is active, shows the full-screen update screen when the remote
// "force_update" demands it (and hides it otherwise); the screen's button opens the
// store page from "store_link". Only an https address or the store's own link is
// opened; anything else is refused with a log line. Nothing hides the screen again, so
// a demanded update blocks play.
#include <string>

#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

class CheckForceUpdate : public Engine::MonoBehaviour {
 public:
  // The store's own links: its app pages.
  static constexpr const char* STORE_SCHEME = "market://";

  Engine::Ref<Engine::GameObject> forceUpdateScreen;

  void ShowForceUpdateScreen();
  void OnUpdateButtonClicked();
  bool Decided() const { return _decided; }
  // What OnUpdateButtonClicked last opened ("" when it refused).
  const std::string& LastOpened() const { return _lastOpened; }

  static bool IsAllowedStoreLink(const std::string& link);

 protected:
  void Start() override;

 private:
  Engine::Routine WaitForConfig();
  bool _decided = false;
  std::string _lastOpened;
};

}  // namespace Thumperoo
