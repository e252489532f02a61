// The game's folders include one another one way only (docs/architecture.md): every
// #include "game/..." in the game's sources is checked against what its folder may use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The composition root: boots the game and wires every layer together.
const std::set<std::string> kRoot = {"Boot.cpp", "Boot.h", "Installers.cpp", "LoadingScreen.cpp", "LoadingScreen.h",
                                     "Platform.cpp", "Platform.h"};

// What each folder may include besides itself and frame/. "family" stands for any
// item family folder (items/<family>, not the framework).
const std::map<std::string, std::set<std::string>> kMayUse = {
    {"frame", {"analytics"}},  // the saved record merges the remote config
    {"analytics", {}},
    {"audio", {}},
    {"input", {}},
    {"character", {"input", "audio"}},
    {"items/framework", {"character", "input", "audio"}},
    {"family", {"family", "items/framework", "character", "input", "audio"}},
    {"ads", {"analytics", "items/framework"}},
    {"ui", {"ads", "analytics", "items/framework", "character", "input", "audio"}},
};

// "items/firearms/Guns.h" -> "items/firearms"; "character/BodyPart.h" -> "character".
std::string FolderOf(const std::string& path) {
  auto slash = path.find('/');
  if (slash == std::string::npos) return "";
  std::string top = path.substr(0, slash);
  if (top != "items") return top;
  auto next = path.find('/', slash + 1);
  return next == std::string::npos ? top : path.substr(0, next);
}

// The path after "game/" of an `#include "game/..."` line; empty for any other line.
std::string IncludedPath(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  const std::string word = "include";
  if (i == std::string::npos || line.compare(i, word.size(), word) != 0) return "";
  const std::string quote = "\"game/";
  size_t start = line.find(quote, i + word.size());
  if (start == std::string::npos) return "";
  start += quote.size();
  size_t end = line.find('"', start);
  return end == std::string::npos ? "" : line.substr(start, end - start);
}

std::string Kind(const std::string& folder) {
  if (folder.rfind("items/", 0) == 0 && folder != "items/framework") return "family";
  return folder;
}

}  // namespace

TEST(GameLayers, EveryFolderIncludesOnlyWhatItMayUse) {
  const fs::path game = fs::path(THUMPEROO_SOURCE_DIR) / "game";
  ASSERT_TRUE(fs::is_directory(game)) << game;
  std::vector<std::string> wrong;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    ++files;
    const std::string rel = fs::relative(entry.path(), game).generic_string();
    const std::string folder = FolderOf(rel);
    if (folder == "frame" && kRoot.count(entry.path().filename().string())) continue;
    auto allowed = kMayUse.find(Kind(folder));
    std::ifstream in(entry.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string path = IncludedPath(line);
      if (path.empty()) continue;
      const std::string used = FolderOf(path);
      if (used == folder || used == "frame") continue;
      bool ok = allowed != kMayUse.end() && allowed->second.count(Kind(used)) > 0;
      if (!ok) wrong.push_back(rel + " includes game/" + path);
    }
  }
  EXPECT_GT(files, 100);
  std::string list;
  for (const auto& w : wrong) list += "\n  " + w;
  EXPECT_TRUE(wrong.empty()) << "includes against the layers:" << list;
}
