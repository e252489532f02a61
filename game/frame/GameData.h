#pragma once
// The saved record: which items, skins and rooms exist, how many rewarded ads were
// watched towards each, the skin and room chosen last, and the soccer score mirror.
// Its text form keeps the fields' declaration order as the key order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Thumperoo {

enum class UnlockType : int32_t { Free = 0, Ads = 1 };

struct GameItemData {
  std::string id;
  UnlockType unlockType = UnlockType::Free;
  int32_t adsRequired = 0;
  int32_t adsWatched = 0;

  // Free entries are always open; ad entries once enough ads were watched (a
  // requirement of 0 or less counts as met). The last answer is cached, not saved.
  bool Unlocked() const;

  GameItemData() = default;
  GameItemData(std::string id_, UnlockType type, int32_t required, int32_t watched = 0)
      : id(std::move(id_)), unlockType(type), adsRequired(required), adsWatched(watched) {}

 private:
  mutable bool _unlocked = false;
};

struct GameData {
  std::string currentPlonkoSkin;
  std::string currentRoom;
  bool isNewVersionMapped_Stuff = true;
  std::vector<GameItemData> stuffs;
  std::vector<GameItemData> plonkoSkins;
  std::vector<GameItemData> roomSkins;
  int32_t soccerGameScore = 0;

  std::string ToJson() const;
  // Parses a saved text. Missing keys keep their defaults, except the version flag,
  // which reads as false when absent (records from before it existed). Returns nothing
  // when the text does not parse or has the wrong shape.
  static std::optional<GameData> FromJson(const std::string& text);
};

}  // namespace Thumperoo
