#pragma once
// A mix bus that sources route to. Its exposed parameter "MasterVolume" is the bus volume
// in decibels: 0 dB is full volume, -80 dB (or less) is silence; values are kept within
// -80..20. Sources without a group play at full volume.
#include <memory>
#include <string>

namespace Engine {

class AudioMixerGroup {
 public:
  static constexpr const char* kMasterVolume = "MasterVolume";
  static std::shared_ptr<AudioMixerGroup> Create(std::string name = "Master") {
    return std::make_shared<AudioMixerGroup>(std::move(name));
  }
  explicit AudioMixerGroup(std::string name = "Master") : name(std::move(name)) {}

  std::string name;

  // False (and nothing changes) for a name that is not exposed, or a value that is NaN.
  bool SetFloat(const std::string& parameter, float value);
  bool GetFloat(const std::string& parameter, float& value) const;
  // Back to 0 dB.
  bool ClearFloat(const std::string& parameter);

  // The linear factor the group applies: 10^(dB / 20), exactly 0 at -80 dB.
  float Gain() const;
  static float DecibelsToGain(float dB);

 private:
  float _volumeDb = 0;
};

}  // namespace Engine
