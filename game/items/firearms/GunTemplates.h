#pragma once
// The guns' templates (gun, bullet, effects). A gun is built from its item's row: the
// art it wears (whose points place its muzzle, ejection port and grip), its component,
// rate, flash, kick and sounds.
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

struct GunTemplates {
  // A hand gun from its row: "template" names it, "gun" is its component (AK47,
  // Beretta or Musket), "art" its picture, "bullet" the registered bullet template, and
  // "fire", "fireRate", "flashSize", "kick", "climb", "recover" (and for the musket
  // "bulletsPerShot", "gunReload") its shot.
  static Engine::Template Gun(const ItemRow& row);
  // The battery from its row: "frame" (whose hub points carry the guns), "gunArt" and
  // the shot values of its guns as for a hand gun.
  static Engine::Template GunRaid(const ItemRow& row);
  static const Engine::Template& Bullet();
  // The same bullet drawn as a round ball.
  static const Engine::Template& MusketBall();
  // `base`'s bullet with its own damage and heft (mass and launch force scaled alike, so
  // the same speed knocks a piece harder); one shared template per distinct kind.
  static Engine::Template BulletOf(const Engine::Template& base, int32_t damage, float heft);
  // Live shots of `base` and of every kind made from it.
  static int LiveShots(const Engine::Template& base);
  static const Engine::Template& BloodFX();
  static const Engine::Template& ImpactFX();
  // The spent case a gun throws out of its port on each shot.
  static const Engine::Template& ShellCasing();
  // Bullet mass: with the launch force as an impulse it flies at bulletSpeed / mass,
  // well above the wounding speed (and slow enough not to pass through a limb in a step).
  static constexpr float kBulletMass = 0.8f;
};

}  // namespace Thumperoo
