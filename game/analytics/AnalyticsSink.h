#pragma once
// Where the analytics and attribution stand-ins deliver: one JSON object a line in
// analytics.jsonl in the data directory, so a player or a test can read what the game
// reported. An event line is
//   {"sink":"analytics","event":"fb_ad_start","params":{"fb_ad_placement":"Continue",...}}
// with its parameters in the order they were added; a user property line is
//   {"sink":"analytics","user_property":"device_model","value":"..."}
// The lines are also kept in memory for the run (tests read them there when the
// preference store has no directory).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Thumperoo {

class AnalyticsSink {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";
  static constexpr const char* ANALYTICS = "analytics";
  static constexpr const char* ATTRIBUTION = "attribution";

  // params: an ordered JSON object of string, integer or floating-point values.
  static void LogEvent(const std::string& sink, const std::string& name, const nlohmann::ordered_json& params);
  static void SetUserProperty(const std::string& sink, const std::string& name, const std::string& value);

  // Every line written this run, oldest first.
  static const std::vector<nlohmann::ordered_json>& Lines();
  // The event lines of one sink with that name, oldest first.
  static std::vector<nlohmann::ordered_json> Events(const std::string& sink, const std::string& name);
  // The file written to; empty while the preference store keeps no directory (tests).
  static std::string FilePath();
};

}  // namespace Thumperoo
