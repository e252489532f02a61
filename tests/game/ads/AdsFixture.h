#pragma once
// The real game with the stand-in ad network up: short cards and loads so a test does not
// wait long, no app-open ad unless a test asks for one. Helpers reach the ad service, the
// trigger, the SDK and its cards, and read the analytics sink.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/ads/AdCards.h"
#include "game/ads/AdsTriggerManager.h"
#include "game/ads/AppLovinAds.h"
#include "game/ads/MediationSdk.h"
#include "game/analytics/AnalyticsSink.h"
#include "game/analytics/FirebaseManager.h"
#include "game/items/ItemFixture.h"

class AdsGameTest : public ItemGameTest {
 protected:
  void SetUp() override {
    ItemGameTest::SetUp();
    auto& s = Thumperoo::AppLovinAds::settings;
    s.online = true;
    s.appOpen = false;
    s.initDelay = 0.1f;
    s.loadDelay = 0.1f;
    s.interstitialSeconds = 0.5f;
    s.rewardedSeconds = 0.5f;
  }

  // Boots, then runs until the poll has both full-screen ads loaded (it starts 5 s in).
  void BootWithAds(std::vector<Thumperoo::StuffEntry> items = ItemTesting::SmallBar()) {
    Boot(std::move(items));
    ASSERT_TRUE(RunUntil([] { return ads()->IsInterstitialAdsReady() && ads()->IsRewardedAdsReady(); }, 10))
        << "the stand-in never filled";
  }
  // Runs frames until pred holds, for at most `seconds`; false when it never did.
  static bool RunUntil(const std::function<bool()>& pred, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) Frames(1);
    return pred();
  }
  // Sets a remote value as if the fetch had brought it.
  static void Remote(const std::string& key, const std::string& value) {
    Thumperoo::FirebaseManager::Instance()->SetRemoteValueForTests(key, value);
  }

  static Thumperoo::AppLovinAds* ads() { return Engine::FindObjectOfType<Thumperoo::AppLovinAds>(true); }
  static Thumperoo::AdsTriggerManager* trigger() {
    return Engine::FindObjectOfType<Thumperoo::AdsTriggerManager>(true);
  }
  static Thumperoo::MediationSdk* sdk() { return Thumperoo::MediationSdk::Existing(); }
  static Thumperoo::AdCards* cards() { return sdk() ? sdk()->Cards() : nullptr; }
  static bool CardUp() { return cards() && cards()->FullScreenShown(); }
  // Waits out the card's clock, then taps its cross.
  void CloseCard() {
    ASSERT_TRUE(CardUp());
    ASSERT_TRUE(RunUntil([] { return cards()->CloseButton()->gameObject()->ActiveSelf(); }, 10));
    TapControl(cards()->CloseButton());
  }

  static std::vector<nlohmann::ordered_json> Events(const std::string& name,
                                                    const char* sink = Thumperoo::AnalyticsSink::ANALYTICS) {
    return Thumperoo::AnalyticsSink::Events(sink, name);
  }
};
