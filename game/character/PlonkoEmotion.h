#pragma once
// Faces. Each head skin carries its own six faces (eyes and a mouth each) and a bruise;
// the face shown follows the character's state. The mouth moves by triggers of the
// head's animator, whose speed is set so a movement lasts exactly as long as the line.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace Engine {
class Animator;
}

namespace Thumperoo {

class PlonkoController;

// One face: its eyes and its mouth, on one object that is shown or hidden whole.
class PlonkoEmotion : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::GameObject> eyes;
  Engine::Ref<Engine::GameObject> mouth;
  Engine::GameObject* Mouth() const { return mouth.Get(); }
  void Show(bool shown);
  bool Shown() const { return gameObject()->ActiveSelf(); }
};

class PlonkoEmotionController : public Engine::Behaviour {
 public:
  static constexpr const char* SPEAK_PREFIX = "Speak ";
  static constexpr const char* EATING = "OpenMouthEating";
  static constexpr const char* DIE = "Die";

  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<PlonkoEmotion> laugh, smile, cautious, sad, yelling, pained;
  Engine::Ref<Engine::GameObject> bruise;
  std::vector<Engine::Ref<PlonkoEmotion>> emotions;  // laugh, smile, cautious, sad, yelling, pained
  Engine::Ref<PlonkoEmotion> currentEmo;
  Engine::Ref<Engine::Animator> animator;

  // Shows the face that fits the character's state.
  void UpdateEmotion();
  // Sad or yelling by a coin flip, unless the character is dead.
  void PlaySadEmotion();
  // "Speak <type>", lasting `duration` seconds.
  void PlayAnimMouth(int type, float duration);
  void PlayAnimEating(float duration);

 protected:
  void Awake() override;
  void HideAll();
  void SetBruise(bool shown);
  void Mouth(const std::string& trigger, float duration);
};

// A twin of the face controller for skins that only talk: same faces and mouth, no
// sad flash, no eating and no death trigger.
class PlonkoEmoBehavior : public Engine::Behaviour {
 public:
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<PlonkoEmotion> laugh, smile, cautious, sad, yelling, pained;
  Engine::Ref<Engine::GameObject> bruise;
  std::vector<Engine::Ref<PlonkoEmotion>> emotions;
  Engine::Ref<PlonkoEmotion> currentEmo;
  Engine::Ref<Engine::Animator> animator;

  void UpdateEmotion();
  void PlayAnimMouth(int type, float duration);

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
