#pragma once
// The nuclear bomb: placed high in the room (never against the ceiling: it is let go
// from just under it), it falls whistling and goes off on the first thing it meets (a
// portal lets it through); its blast fills the room and every other item leaves it.
#include "game/items/framework/Stuff.h"

namespace Engine {
class AudioSource;
class Rigidbody2D;
struct Collision2D;
}  // namespace Engine

namespace Thumperoo {

class ExplodableBehavior;

class NuclearBomb : public Stuff {
 public:
  // The name the room's other items know it by (the magnet leaves it alone).
  static constexpr const char* kObjectName = "NuclearBomb";

  Engine::Ref<ExplodableBehavior> explosion;
  Engine::Ref<Engine::Rigidbody2D> rgbody;
  Engine::Ref<Engine::AudioSource> dropSource;

  void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  static constexpr float kCeilingGap = 0.05f;
  void HangBelowCeiling();
  float TopAbovePivot() const;
};

}  // namespace Thumperoo
