#include "game/audio/SoundLibrary.h"

#include "engine/core/Random.h"

namespace Thumperoo {

using namespace Engine;

void SoundLibrary::Awake() {
  _groupDictionary.clear();
  // Ids are unique by design; should one repeat, the first group keeps the name.
  for (auto& g : soundGroups) _groupDictionary.emplace(g.groupID, g.group);
}

std::shared_ptr<AudioClip> SoundLibrary::GetClipFromName(const std::string& name) const {
  auto it = _groupDictionary.find(name);
  if (it == _groupDictionary.end() || it->second.empty()) return nullptr;
  return it->second[static_cast<size_t>(Random::Range(0, static_cast<int>(it->second.size())))];
}

}  // namespace Thumperoo
