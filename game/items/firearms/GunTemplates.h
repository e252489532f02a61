#pragma once
// The built guns: their templates (gun, bullet, effects) and their bar entries in the
// registry's order.
#include <string>
#include <vector>

#include "engine/services/Pool.h"
#include "game/items/framework/StuffCatalog.h"

namespace Thumperoo {

struct GunTemplates {
  static const Engine::Template& AK47();
  static const Engine::Template& M16();
  static const Engine::Template& Thompson();
  static const Engine::Template& MachineGun();
  static const Engine::Template& Beretta();
  static const Engine::Template& Musket();
  // The battery: a frame with four guns on its hubs.
  static const Engine::Template& GunRaid();
  static const Engine::Template& Bullet();
  // The same bullet drawn as a round ball.
  static const Engine::Template& MusketBall();
  static const Engine::Template& BloodFX();
  static const Engine::Template& ImpactFX();
  // The spent case a gun throws out of its port on each shot.
  static const Engine::Template& ShellCasing();
  // Bullet mass: with the launch force as an impulse it flies at bulletSpeed / mass,
  // well above the wounding speed (and slow enough not to pass through a limb in a step).
  static constexpr float kBulletMass = 0.8f;
};

// The battery's entry under the id it is given: adds a GunRaidHandler with the battery.
StuffEntry GunRaidItem(const std::string& id);

// The gun entries of the bar, in the registry's order.
std::vector<StuffEntry> FirearmItems();

}  // namespace Thumperoo
