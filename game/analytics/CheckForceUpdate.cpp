/*
 * Holds the update decision until remote config is fetched, then shows or hides the blocking
 * screen once. WaitForConfig polls FirebaseManager each frame; if its initialisation stops early,
 * configFetched stays false and the screen is left as it was. The button reads the link afresh and
 * passes it through IsAllowedStoreLink before acting.
 */
#include "game/analytics/CheckForceUpdate.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/services/Device.h"
#include "game/analytics/FirebaseManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// Only the characters of s are lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Printable ASCII without spaces: what a link may hold once its text is escaped.
bool PlainLinkText(const std::string& s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

}  // namespace

bool CheckForceUpdate::IsAllowedStoreLink(const std::string& link) {
  if (link.size() > 2048 || !PlainLinkText(link)) return false;
  if (StartsWithNoCase(link, "https://")) {
    size_t i = 8, start = i;
    while (i < link.size() && (std::isalnum(static_cast<unsigned char>(link[i])) || link[i] == '.' || link[i] == '-'))
      ++i;
    if (i == start) return false;  // no host
    return i == link.size() || link[i] == '/' || link[i] == '?' || link[i] == '#' || link[i] == ':';
  }
  if (StartsWithNoCase(link, STORE_SCHEME)) return link.size() > std::char_traits<char>::length(STORE_SCHEME);
  return false;
}

void CheckForceUpdate::Start() {
  if (!forceUpdateScreen) return;
  StartCoroutine(WaitForConfig());
}

Routine CheckForceUpdate::WaitForConfig() {
  while (true) {
    FirebaseManager* fb = FirebaseManager::Instance();
    if (fb && fb->configFetched) break;
    co_await NextFrame();
  }
  ShowForceUpdateScreen();
}

void CheckForceUpdate::ShowForceUpdateScreen() {
  FirebaseManager* fb = FirebaseManager::Instance();
  bool show = fb && fb->CanForceUpdate();
  if (GameObject* screen = forceUpdateScreen.Get()) screen->SetActive(show);
  _decided = true;
  if (show) Debug::Log("Forced update: the update screen is up");
}

void CheckForceUpdate::OnUpdateButtonClicked() {
  FirebaseManager* fb = FirebaseManager::Instance();
  std::string link = fb ? fb->GetStoreLink() : FirebaseManager::settings.storeLink;
  // Cleared before the check, so a refusal does not leave the previous link behind.
  _lastOpened.clear();
  if (!IsAllowedStoreLink(link)) {
    Debug::LogWarning("Store link refused: only an https address or a store link is opened");
    return;
  }
  _lastOpened = link;
  if (StartsWithNoCase(link, STORE_SCHEME)) {
    // A desktop has no store app to hand this to; a phone's would open the page.
    Debug::Log("OpenStore ", link);
    return;
  }
  Device::OpenURL(link);
}

}  // namespace Thumperoo
