/*
 * Writes one input as the preference file in a private temporary directory, then reads, changes,
 * saves and reloads it. The directory is made once per process and emptied before each input. Log
 * messages from the first reads tell whether the file was read whole, and that decides whether an
 * exact copy must be found beside it.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzTargets.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"

namespace FuzzTargets {

using namespace Engine;
namespace fs = std::filesystem;

namespace {
const std::string& Directory() {
  // Never destroyed: the exit handler that removes the directory runs after statics go.
  static const std::string* dir = [] {
    std::error_code ec;
    std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : fs::temp_directory_path().string();
    auto* path = new std::string(base + "/thumperoo-fuzz-prefs-XXXXXX");
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer, and the
    // path is the real one only after this call.
    Check(mkdtemp(path->data()) != nullptr, "a directory for the preference file");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Directory(), ignored);
    });
    return path;
  }();
  return *dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

int PrefsLoad(const uint8_t* data, size_t size) {
  const std::string& dir = Directory();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Application::ResetForTests();
  Log::Clear();
  Log::echoWarnings = false;
  // A copy kept from an earlier input could otherwise satisfy the check below for this one.
  for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  std::ofstream(dir + "/prefs.json", std::ios::binary) << text;
  Prefs::SetDirectory(dir);

  (void)Prefs::GetString("GameData");
  (void)Prefs::GetInt("SoccerGameScore");
  (void)Prefs::GetFloat("volume");
  // Taken before the save, so that only messages from the reads above count.
  const bool cleanRead = !Log::Contains(LogLevel::Error, "Prefs") && !Log::Contains(LogLevel::Warning, "Prefs: dropped");
  Prefs::SetInt("fuzz.check", 7);
  const bool saved = Prefs::Save();
  Prefs::Shutdown();
  // The shutdown before this makes the value come from the file, not from memory. The default of
  // -1 tells a missing key from the saved 7.
  if (saved) Check(Prefs::GetInt("fuzz.check", -1) == 7, "a saved value reads back after a restart");
  Prefs::Shutdown();

  // The player's bytes are never lost: read whole, or kept aside exactly as they were.
  if (!cleanRead) {
    bool kept = false;
    // Searching with rfind from position 0 matches only at the start of the name. The contents
    // must equal the input byte for byte.
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0 && ReadAll(e.path()) == text) kept = true;
    Check(kept, "a file that was not read whole is kept aside as it was");
  }
  for (auto& e : fs::directory_iterator(dir))
    Check(e.path().filename().string().rfind(".prefs.json.", 0) != 0, "no temporary file is left");
  Prefs::SetDirectory("");
  return 0;
}

}  // namespace FuzzTargets
