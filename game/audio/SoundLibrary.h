#pragma once
// Named groups of clips, so a sound can be asked for by name and vary between plays.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"

namespace Thumperoo {

struct SoundGroup {
  std::string groupID;
  std::vector<std::shared_ptr<Engine::AudioClip>> group;
};

class SoundLibrary : public Engine::MonoBehaviour {
 public:
  // Set when the library is built; read into the lookup map when it wakes.
  std::vector<SoundGroup> soundGroups;

  // A uniformly random clip of the group, or null when there is no such group (or the
  // group holds no clips).
  std::shared_ptr<Engine::AudioClip> GetClipFromName(const std::string& name) const;

 protected:
  void Awake() override;

 private:
  std::unordered_map<std::string, std::vector<std::shared_ptr<Engine::AudioClip>>> _groupDictionary;
};

}  // namespace Thumperoo
