/*
 * Holds one bus volume in decibels behind a by-name parameter and converts it to the linear factor
 * that AudioSource multiplies in.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool AudioMixerGroup::SetFloat(const std::string& parameter, float value) {
  if (parameter != kMasterVolume || std::isnan(value)) return false;
  _volumeDb = std::clamp(value, -80.0f, 20.0f);
  return true;
}

bool AudioMixerGroup::GetFloat(const std::string& parameter, float& value) const {
  if (parameter != kMasterVolume) return false;
  value = _volumeDb;
  return true;
}

bool AudioMixerGroup::ClearFloat(const std::string& parameter) {
  if (parameter != kMasterVolume) return false;
  _volumeDb = 0;
  return true;
}

float AudioMixerGroup::DecibelsToGain(float dB) {
  // NaN also ends up here as silence. Above the floor, -20 dB gives 0.1 and 20 dB gives 10.
  if (!(dB > -80.0f)) return 0.0f;
  return std::pow(10.0f, std::min(dB, 20.0f) / 20.0f);
}

float AudioMixerGroup::Gain() const { return DecibelsToGain(_volumeDb); }

}  // namespace Engine
