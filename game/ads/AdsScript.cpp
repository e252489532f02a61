/*
 * Lets a script work the ad screens and lets the run report describe them. The command handlers
 * look up the live objects at the moment a line runs and call the methods those objects offer, so
 * the script drives the same state as the game. A handler returns false for arguments it does not
 * accept, and true once the line is understood, even when it could just log a warning. The report
 * section reads that same state without changing it.
 */
#include "game/ads/AdsScript.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "game/ads/AdCards.h"
#include "game/ads/AdsTriggerManager.h"
#include "game/ads/AppLovinAds.h"
#include "game/ads/MediationSdk.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/CheckForceUpdate.h"
#include "game/frame/AppLifecycle.h"
#include "game/frame/Report.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

bool AdClose(const std::vector<std::string>& args, int) {
  if (!args.empty()) return false;
  MediationSdk* sdk = MediationSdk::Existing();
  AdCards* cards = sdk ? sdk->Cards() : nullptr;
  if (!cards || !cards->FullScreenShown()) {
    Debug::LogWarning("ad-close: no ad is on screen");
    return true;
  }
  // Close is called directly below, not through the button, so this check is what keeps a script
  // from closing a card before its cross has appeared.
  Button* close = cards->CloseButton();
  if (!close || !close->gameObject()->ActiveSelf()) {
    Debug::LogWarning("ad-close: the ad cannot be closed yet");
    return true;
  }
  cards->Close();
  return true;
}

bool Continue(const std::vector<std::string>& args, int) {
  if (!args.empty()) return false;
  auto* trigger = FindObjectOfType<AdsTriggerManager>(true);
  if (!trigger || !trigger->ContinueScreenShown()) {
    Debug::LogWarning("continue: the continue screen is not up");
    return true;
  }
  trigger->ShowInterstitialAdsFromContinueButton();
  return true;
}

bool Update(const std::vector<std::string>& args, int) {
  if (!args.empty()) return false;
  auto* check = FindObjectOfType<CheckForceUpdate>(true);
  GameObject* screen = check ? check->forceUpdateScreen.Get() : nullptr;
  if (!screen || !screen->ActiveSelf()) {
    Debug::LogWarning("update: the update screen is not up");
    return true;
  }
  check->OnUpdateButtonClicked();
  return true;
}

bool Background(const std::vector<std::string>& args, int) {
  if (!args.empty()) return false;
  AppLifecycle::SimulateBackgroundTrip();
  return true;
}

bool Network(const std::vector<std::string>& args, int) {
  // Exactly one argument is accepted, spelled in lower case; "On" or a second word makes the line
  // fail and leaves the network setting as it was.
  if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return false;
  MediationSdk::settings.online = args[0] == "on";
  Debug::Log("Ad network ", args[0]);
  return true;
}

}  // namespace

void Thumperoo::AdsScript::RegisterCommands() {
  InputScript::RegisterCommand("ad-close", AdClose);
  InputScript::RegisterCommand("continue", Continue);
  InputScript::RegisterCommand("update", Update);
  InputScript::RegisterCommand("background", Background);
  InputScript::RegisterCommand("ad-network", Network);
}

void Thumperoo::AdsScript::AddReportSections() {
  // The values are gathered when the section's callback runs, not at registration, and a missing
  // object gives false, zero or null.
  GameReport::AddSection("ads", [] {
    nlohmann::ordered_json j;
    auto* ads = FindObjectOfType<AppLovinAds>(true);
    auto* trigger = FindObjectOfType<AdsTriggerManager>(true);
    MediationSdk* sdk = MediationSdk::Existing();
    AdCards* cards = sdk ? sdk->Cards() : nullptr;
    j["ready"] = ads && ads->isReady;
    j["continueScreen"] = trigger && trigger->ContinueScreenShown();
    j["waitingForInput"] = trigger && trigger->waitingForInput;
    // The format and the ad are dereferenced below without a check of their own, so they must stay
    // behind this test.
    if (sdk && sdk->IsShowingFullScreen()) {
      nlohmann::ordered_json card;
      card["format"] = AdFormatName(*sdk->ShownFormat());
      card["placement"] = sdk->ShownAd()->placement;
      card["remaining"] = cards ? cards->Remaining() : 0.0f;
      j["card"] = card;
    } else {
      j["card"] = nullptr;
    }
    j["banner"] = cards && cards->BannerShown();
    j["bannerHeight"] = ads ? ads->GetBannerHeight() : 0.0f;
    // Without the ad service the three counter keys are left out altogether, unlike the keys
    // above, so a reader of the report must allow for their absence.
    if (ads) {
      j["continueAdsCounter"] = ads->continueAdsCounter;
      j["swapAdsCounter"] = ads->swapAdsCounter;
      j["interstitialAdsCounter"] = ads->interstitialAdsCounter;
    }
    auto* check = FindObjectOfType<CheckForceUpdate>(true);
    GameObject* fu = check ? check->forceUpdateScreen.Get() : nullptr;
    j["forceUpdate"] = fu && fu->ActiveSelf();
    j["analyticsLines"] = AnalyticsSink::Lines().size();
    return j;
  });
}
