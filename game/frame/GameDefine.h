#pragma once
// Names the scene, the saved record and the items compare by text.
namespace Thumperoo {

struct GameDefine {
  static constexpr const char* SOCCER_GAME_SCORE = "SoccerGameScore";
  static constexpr const char* GAME_DATA = "GameData";
  static constexpr const char* GAME_SCENE = "game_thumperoo";
  static constexpr int BOOT_SCENE_INDEX = 0;
  static constexpr int GAME_SCENE_INDEX = 1;
};

struct GameTag {
  static constexpr const char* PLAYER = "Player";
  static constexpr const char* CUBE = "Cube";
  static constexpr const char* SOCCER_GOAL = "Soccer/Goal";
  static constexpr const char* SOCCER_NET = "Soccer/Net";
};

}  // namespace Thumperoo
