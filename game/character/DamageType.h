#pragma once
// The two enumerations every hit carries: what kind of damage it is and which piece of
// the character it lands on. The values are part of the saved replays and the item
// data, so they never change.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Thumperoo {

enum class DamageType : int32_t {
  ByGun = 0,
  ByMelee = 1,
  ByToy = 2,
  ByExplosion = 3,
  BySlice = 4,
  InstantDie = 5,
  Bite = 6,
  ByPoison = 7,
  ByVodooDoll = 8,
};

enum class BodyPartType : int32_t {
  Unknown = 0,
  Head = 1,
  Body = 2,  // the torso
  LeftHand = 3,
  RightHand = 4,
  LeftFoot = 5,
  RightFoot = 6,
};

// A limb is any piece other than the head and the torso.
inline bool IsLimb(BodyPartType t) { return t != BodyPartType::Head && t != BodyPartType::Body; }

// Kinds whose hits tear the skin: the wound overlay shows once HP is below half.
inline bool Wounds(DamageType t) {
  return t == DamageType::ByGun || t == DamageType::ByMelee || t == DamageType::ByExplosion ||
         t == DamageType::BySlice || t == DamageType::ByPoison;
}

// Deaths of these kinds blow the body apart; the others leave it joined.
inline bool SeparatesOnDeath(DamageType t) {
  return t == DamageType::ByExplosion || t == DamageType::BySlice || t == DamageType::InstantDie ||
         t == DamageType::ByPoison;
}

// The enumerator names, as scripts, reports and logs spell them.
const char* ToString(DamageType t);
const char* ToString(BodyPartType t);
// Exact names ("ByGun", "Head"); nothing for anything else.
std::optional<DamageType> ParseDamageType(std::string_view name);
std::optional<BodyPartType> ParseBodyPartType(std::string_view name);

}  // namespace Thumperoo
