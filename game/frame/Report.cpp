/*
 * Keeps a list of named section writers and turns it into one JSON object on request. Build writes
 * the fixed keys first, then calls each writer in list order; Write saves that result through a
 * temporary file. The list is shared by the whole program and is not locked.
 */
#include "game/frame/Report.h"

#include <cstdio>
#include <fstream>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace Thumperoo {

using namespace Engine;

namespace {
std::vector<std::pair<std::string, GameReport::Section>>& Sections() {
  // Built on first use, so a section can be added even during static initialisation, before main
  // runs. A vector keeps the order of adding, which a map would lose.
  static std::vector<std::pair<std::string, GameReport::Section>> sections;
  return sections;
}
}  // namespace

void GameReport::AddSection(const std::string& key, Section section) {
  for (auto& [k, s] : Sections())
    if (k == key) {
      s = std::move(section);
      return;
    }
  Sections().emplace_back(key, std::move(section));
}

void GameReport::RemoveSection(const std::string& key) {
  auto& all = Sections();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->first == key) {
      all.erase(it);
      // Leaves at once, because the erase has invalidated the iterator. AddSection keeps keys
      // unique, so no second match can follow.
      return;
    }
}

bool GameReport::HasSection(const std::string& key) {
  for (auto& [k, s] : Sections())
    if (k == key) return true;
  return false;
}

nlohmann::ordered_json GameReport::Build() {
  nlohmann::ordered_json j;
  j["frame"] = Time::frameCount;
  j["time"] = Time::time;
  // Stays null when there is no main camera, so the "camera" key is present either way.
  nlohmann::ordered_json cam = nullptr;
  if (Camera* c = Camera::Main()) {
    Vector3 p = c->transform()->Position();
    cam = {{"x", p.x}, {"y", p.y}, {"size", c->orthographicSize}, {"aspect", c->Aspect()}};
  }
  j["camera"] = cam;
  // A copy: a section may add or remove sections while it is written.
  auto sections = Sections();
  for (auto& entry : sections) {
    const Section& section = entry.second;  // named: lambdas cannot capture bindings everywhere yet
    nlohmann::ordered_json value = nullptr;
    // An empty writer yields null under its key instead of being called, which would throw.
    Runtime::SafeInvoke(nullptr, "report section", [&] { value = section ? section() : nullptr; });
    j[entry.first] = std::move(value);
  }
  return j;
}

bool GameReport::Write(const std::string& path) {
  const std::string text = Build().dump(1) + "\n";
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename puts the file in
    // place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.good()) {
      Debug::LogError("Cannot write the report to ", path);
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogError("Cannot write the report to ", path);
    // Removes the temporary file so that a failed rename leaves nothing behind; a report already
    // at the path is not touched by this clean-up.
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace Thumperoo
