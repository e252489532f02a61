// What reaches the local analytics sink while the game is played: each event of the
// analytics and the attribution services with its parameters in order, the session
// events and the user property, in memory and in analytics.jsonl.
#include <fstream>

#include "game/frame/AppLifecycle.h"
#include "tests/game/ads/AdsFixture.h"

using namespace Engine;
using namespace Thumperoo;
using namespace ItemTesting;
using Json = nlohmann::ordered_json;

namespace {

// The parameters' names in order and their values.
std::vector<std::pair<std::string, Json>> Params(const Json& line) {
  // A list of pairs instead of a map, so comparing two of them checks the order of the parameters
  // as well as their values. The line must have a params object, because the const lookup cannot
  // add one.
  std::vector<std::pair<std::string, Json>> out;
  for (auto& [k, v] : line["params"].items()) out.emplace_back(k, v);
  return out;
}

}  // namespace

using EventSinkTest = AdsGameTest;

TEST_F(EventSinkTest, TheSinkHoldsEveryEventOfPlayWithItsParameters) {
  // m16 needs two ads and gets one, so it stays locked and the tap on beretta remains the only
  // weapon change.
  BootWithAds({Item("ak47", "gun"), Item("beretta", "gun"), Item("m16", "gun", 2),
               Item("katana", "cold")});
  TapControl(button("beretta"));
  TapControl(button("m16"), 0.1f);
  // The video has to run out before the card is closed, or no reward is given and the completion
  // events checked below are missing.
  ASSERT_TRUE(RunUntil([] { return cards()->Remaining() <= 0; }, 5));
  CloseCard();
  TapControl(ui()->tabGroup->tabs[1].Get());
  // The trip comes before the quit, and the session checks below rely on that order.
  AppLifecycle::SimulateBackgroundTrip();
  Frames(2);
  AppLifecycle::NotifyQuit();

  using P = std::vector<std::pair<std::string, Json>>;
  // Expects exactly one event of the name. With none it returns an empty list, so the caller's
  // comparison fails instead of front() being called on an empty vector.
  auto one = [](const std::string& name, const char* sink = AnalyticsSink::ANALYTICS) {
    auto e = Events(name, sink);
    EXPECT_EQ(e.size(), 1u) << name << " in " << sink;
    return e.empty() ? P{} : Params(e.front());
  };
  P change = one("fb_weapon_change");
  // Stops the test here if a parameter is missing, because the slice and change[3] below need all
  // four.
  ASSERT_EQ(change.size(), 4u);
  // The duration depends on how long the run took, so only the first three are compared with fixed
  // values.
  EXPECT_EQ(P(change.begin(), change.begin() + 3),
            (P{{"fb_weapon_before_id", "ak47"}, {"fb_weapon_after_id", "beretta"}, {"fb_weapon_count", "1"}}));
  EXPECT_EQ(change[3].first, "fb_weapon_duration");
  // The round trip through an integer accepts only plain whole numbers: "3" comes back as "3", but
  // "3.5" and "03" also come back as "3" and so do not match.
  EXPECT_EQ(change[3].second, std::to_string(std::stoi(change[3].second.get<std::string>())))
      << "whole seconds as decimal text";
  // Takes the duration from the analytics event, so both services must report the same figure for
  // one swap.
  P afChange = one("af_weapon_change", AnalyticsSink::ATTRIBUTION);
  EXPECT_EQ(afChange, (P{{"af_weapon_before_id", "ak47"},
                         {"af_weapon_after_id", "beretta"},
                         {"af_weapon_count", "1"},
                         {"af_weapon_duration", change[3].second}}));
  EXPECT_EQ(one("af_category_change"), (P{{"af_category_before_id", "gun"}, {"af_category_after_id", "cold"}}));
  EXPECT_EQ(one("af_category_change", AnalyticsSink::ATTRIBUTION),
            (P{{"af_category_before_id", "gun"}, {"af_category_after_id", "cold"}}));
  EXPECT_EQ(one("fb_ad_start"), (P{{"fb_ad_placement", "WeaponUnlock"}, {"fb_session_id", "1"}, {"fb_weapon_id", "m16"}}));
  EXPECT_EQ(one("af_ad_start", AnalyticsSink::ATTRIBUTION),
            (P{{"af_ad_placement", "WeaponUnlock"}, {"af_session_id", "1"}, {"af_weapon_id", "m16"}}));
  const std::string unit = ads()->adUnitId_Rewarded;
  EXPECT_EQ(one("fb_ad_complete"), (P{{"fb_ad_placement", "WeaponUnlock"},
                                      {"fb_session_id", "1"},
                                      {"fb_weapon_id", "m16"},
                                      {"fb_ad_revenue", "0.025"},
                                      {"fb_ad_network", "Thumperoo Test Ads"},
                                      {"fb_ad_unit", unit}}));
  EXPECT_EQ(one("af_ad_complete", AnalyticsSink::ATTRIBUTION),
            (P{{"af_ad_placement", "WeaponUnlock"},
               {"af_session_id", "1"},
               {"af_weapon_id", "m16"},
               {"af_ad_revenue", "0.025"},
               {"af_ad_network", "Thumperoo Test Ads"},
               {"af_ad_unit", "REWARDED"}}))
      << "this sink names the format, not the unit";
  // Ads of other formats may report revenue too, so the loop picks out the rewarded one, and the
  // flag fails the test if there was none. Here the value is a JSON number, while the completion
  // event carries it as text.
  bool rewardedRevenue = false;
  for (auto& e : Events("ad_impression_revenue"))
    if (e["params"]["ad_format"] == "REWARDED") {
      rewardedRevenue = true;
      EXPECT_EQ(Params(e), (P{{"ad_platform", FirebaseManager::AD_PLATFORM},
                              {"ad_source", "Thumperoo Test Ads"},
                              {"ad_unit_name", unit},
                              {"ad_format", "REWARDED"},
                              {"value", 0.025},
                              {"currency", "USD"}}));
    }
  EXPECT_TRUE(rewardedRevenue);

  auto sessions = Events("fb_session_result");
  ASSERT_EQ(sessions.size(), 2u) << "one for the trip to the background, one for the quit";
  // The two paths write different number types: the trip to the background an integer, the quit a
  // float. The session number is a JSON number here and text in the attribution event.
  EXPECT_TRUE(sessions[0]["params"]["fb_session_duration"].is_number_integer());
  EXPECT_TRUE(sessions[1]["params"]["fb_session_duration"].is_number_float());
  EXPECT_EQ(sessions[0]["params"]["fb_session"], 1);
  auto af = Events("af_session_result", AnalyticsSink::ATTRIBUTION);
  ASSERT_EQ(af.size(), 1u) << "coming back sends nothing";
  EXPECT_EQ(af[0]["params"]["af_session_id"], "1");
  EXPECT_TRUE(af[0]["params"]["af_session_duration"].is_string());

  bool model = false;
  // The default value lets event lines, which have no user_property, pass through the search
  // without an exception.
  for (auto& l : AnalyticsSink::Lines()) model = model || l.value("user_property", "") == "device_model";
  EXPECT_TRUE(model);

  // The file holds the same lines, one JSON object each.
  std::ifstream file(AnalyticsSink::FilePath());
  std::vector<Json> read;
  // A line that is not complete JSON makes parse throw, which fails the test. The comparison after
  // it also checks the number of lines and their order.
  for (std::string line; std::getline(file, line);) read.push_back(Json::parse(line));
  EXPECT_EQ(read, AnalyticsSink::Lines());
}

TEST_F(EventSinkTest, TheSecondLaunchCarriesSessionTwo) {
  // Must be stored before the boot, which counts this launch on top of it: 1 becomes 2.
  Prefs::SetInt(TrackingManager::SESSION_KEY, 1);  // one launch before this one
  BootWithAds();
  TapControl(button("m16"), 0.1f);
  ASSERT_TRUE(CardUp());
  // The start event is written when the ad comes up, so there is no need to play the video to its
  // end.
  auto starts = Events("fb_ad_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["params"]["fb_session_id"], "2");
}
