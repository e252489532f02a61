#pragma once
// The run report (`--report FILE`): a JSON object with the frame, the game time and the
// camera, then one key per section that subsystems add (the character's "character",
// later ones their own). Written at the end of a run and on demand.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Thumperoo {

class GameReport {
 public:
  using Section = std::function<nlohmann::ordered_json()>;

  // Adds a top-level key, or replaces the writer of one already there (it keeps its
  // place). Sections come after "frame", "time" and "camera", in the order added.
  static void AddSection(const std::string& key, Section section);
  static void RemoveSection(const std::string& key);
  static bool HasSection(const std::string& key);

  // The report as it stands now.
  static nlohmann::ordered_json Build();
  // Writes Build() to path (through a temporary file, so a reader never sees half a
  // report). False, with an error in the log, when the file cannot be written.
  static bool Write(const std::string& path);
};

}  // namespace Thumperoo
