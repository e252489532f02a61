/*
 * Converts damage kinds and body parts to names and back through two tables indexed by enumerator
 * value.
 */
#include "game/character/DamageType.h"

#include <array>

namespace Thumperoo {

namespace {
// Order must match the enumerators, since position is the value: index 5 is InstantDie.
constexpr std::array<const char*, 9> kDamageNames = {"ByGun",      "ByMelee",    "ByToy", "ByExplosion", "BySlice",
                                                     "InstantDie", "Bite",       "ByPoison", "ByVodooDoll"};
constexpr std::array<const char*, 7> kPartNames = {"Unknown",   "Head",     "Body",     "LeftHand",
                                                   "RightHand", "LeftFoot", "RightFoot"};
}  // namespace

const char* ToString(DamageType t) {
  // A negative value becomes a huge unsigned one, so the single bound check catches both ends.
  auto i = static_cast<size_t>(t);
  return i < kDamageNames.size() ? kDamageNames[i] : "Unknown";
}

const char* ToString(BodyPartType t) {
  auto i = static_cast<size_t>(t);
  return i < kPartNames.size() ? kPartNames[i] : "Unknown";
}

std::optional<DamageType> ParseDamageType(std::string_view name) {
  for (size_t i = 0; i < kDamageNames.size(); ++i)
    if (name == kDamageNames[i]) return static_cast<DamageType>(i);
  return std::nullopt;
}

// Matching is case-sensitive. "Unknown" is a valid name here and yields that enumerator, whereas
// ParseDamageType returns nothing for it.
std::optional<BodyPartType> ParseBodyPartType(std::string_view name) {
  for (size_t i = 0; i < kPartNames.size(); ++i)
    if (name == kPartNames[i]) return static_cast<BodyPartType>(i);
  return std::nullopt;
}

}  // namespace Thumperoo
