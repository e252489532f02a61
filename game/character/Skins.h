#pragma once
// What some skins add to their sprites: extra objects shown and hidden with the skin,
// and the armoured head's hat that tilts when the head is hit.
#include <array>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Thumperoo {

class PlonkoController;
class BodyPart;
enum class DamageType : int32_t;

// On a skin's sprite object: a skin switch shows and hides these with it.
class BaseSkin : public Engine::MonoBehaviour {
 public:
  std::vector<Engine::Ref<Engine::GameObject>> components;

 protected:
  void OnEnable() override { Show(true); }
  void OnDisable() override { Show(false); }

 private:
  void Show(bool shown);
};

class SkinArmor : public Engine::MonoBehaviour {
 public:
  static constexpr float kTiltDuration = 0.25f;

  Engine::Ref<Engine::GameObject> hat;
  Engine::Ref<PlonkoController> plonko;
  std::array<Engine::Vector3, 2> hatOffset{Engine::Vector3{0, 0, 6}, Engine::Vector3{0, 0, 6}};

  // A head hit: the hat takes one of its three poses at random.
  void OnHit(BodyPart* part, DamageType type);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Engine::Ref<PlonkoController> _listenedTo;
  int _listener = 0;
  Engine::Tween _tilt;
};

// Marks the hugging skin; it has no behaviour of its own.
class SkinHuggy : public Engine::MonoBehaviour {};

}  // namespace Thumperoo
