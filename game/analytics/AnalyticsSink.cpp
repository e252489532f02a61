/*
 * Records analytics events and user properties as JSON objects, one per line in an append-only
 * file and again in a list in memory. LogEvent and SetUserProperty build the object and Write
 * stores it in both places; Lines and Events read only the list. An application reset clears the
 * list but leaves the file alone.
 */
#include "game/analytics/AnalyticsSink.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"

namespace Thumperoo {

using namespace Engine;

namespace {

std::vector<nlohmann::ordered_json>& Memory() {
  static std::vector<nlohmann::ordered_json> lines;
  static const bool hooked = [] {
    Application::AddResetCallback([] { lines.clear(); });
    return true;
  }();
  (void)hooked;
  return lines;
}

void Write(nlohmann::ordered_json line) {
  std::string path = AnalyticsSink::FilePath();
  // Without a preferences directory the path is empty, and the line is kept in memory only.
  if (!path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    // Invalid UTF-8 from outside (a campaign name) is replaced, never a reason to throw.
    if (out) out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    // A failed open ends up here too, which is why the error code of create_directories isn't
    // checked.
    if (!out) Debug::LogError("Analytics: could not append to ", path);
  }
  // Moved last, because the file output above still needs the line.
  Memory().push_back(std::move(line));
}

}  // namespace

std::string AnalyticsSink::FilePath() {
  std::string dir = Prefs::Directory();
  if (dir.empty()) return {};
  return (std::filesystem::path(dir) / FILE_NAME).string();
}

void AnalyticsSink::LogEvent(const std::string& sink, const std::string& name, const nlohmann::ordered_json& params) {
  nlohmann::ordered_json line;
  line["sink"] = sink;
  line["event"] = name;
  // Parameters that are not an object, such as null, are written as {}.
  line["params"] = params.is_object() ? params : nlohmann::ordered_json::object();
  Write(std::move(line));
}

void AnalyticsSink::SetUserProperty(const std::string& sink, const std::string& name, const std::string& value) {
  nlohmann::ordered_json line;
  line["sink"] = sink;
  line["user_property"] = name;
  line["value"] = value;
  Write(std::move(line));
}

const std::vector<nlohmann::ordered_json>& AnalyticsSink::Lines() { return Memory(); }

// Returns copies in the order logged. User properties have no "event" key, so contains skips them
// before the key is read.
std::vector<nlohmann::ordered_json> AnalyticsSink::Events(const std::string& sink, const std::string& name) {
  std::vector<nlohmann::ordered_json> out;
  for (const auto& l : Memory())
    if (l.value("sink", "") == sink && l.contains("event") && l["event"] == name) out.push_back(l);
  return out;
}

}  // namespace Thumperoo
