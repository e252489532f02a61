#pragma once
// The sticky mine: placed in the room, it falls and sticks to the floor or a wall it
// meets, its light blinking once it holds. Anything else it touches sets it off (the
// character, another item, a running saw); another sticky mine or a placed saw that is
// switched off does not.
#include <memory>

#include "game/items/framework/Stuff.h"

namespace Engine {
class AudioClip;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class StickyMine : public Stuff {
 public:
  static constexpr float kBlinkPeriod = 0.5f;

  Engine::Ref<ExplodableBehavior> explosion;
  Engine::Ref<Engine::Rigidbody2D> rgbody;
  // The look and its two pictures: the light off and on.
  Engine::Ref<Engine::SpriteRenderer> look;
  std::shared_ptr<Engine::Sprite> spriteOff, spriteLit;
  std::shared_ptr<Engine::AudioClip> audioStick;

  // Holding on to the floor or a wall since it met it.
  bool Stuck() const { return _stuck; }

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Stick();
  bool _stuck = false;
  float _stuckAt = 0;
  int _groundLayer = -1, _wallLayer = -1;
};

}  // namespace Thumperoo
