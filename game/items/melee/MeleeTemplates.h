#pragma once
// The hand-held weapons' templates, each built from its item's row: the art it wears
// (whose points place its grip, its point, its chain's ends), its masses, its grip and
// wrist, its sounds and its thresholds. Also the blood a hit sprays and the hammer's
// lightning.
//
// Every weapon's root holds its component; its bodies are the root's direct children,
// built in their rest pose (the pose every spawn starts from), with the grip's pivot at
// the root. Row keys every weapon reads: "art", "mass", "damage", "hit" (sounds),
// "holdForce", "holdFrequency", "holdDamping" (the finger's target joint), "holdAngle"
// (degrees the held weapon leans), "wristFrequency", "wristDamping".
#include "engine/services/Pool.h"
#include "game/items/framework/ItemTable.h"

namespace Thumperoo {

struct MeleeTemplates {
  // "wall" (sound), "hitSpeed", "cutSpeed".
  static Engine::Template Katana(const ItemRow& row);
  // "throw" (sound), "minThreshold", "minTimeAllowToBreak", "breakForceThreshold",
  // "nailReach" (radius of the point's reach around the art's "tip").
  static Engine::Template Sickle(const ItemRow& row);
  // "handleArt", "linkArt", "headArt", "links", "linkMass", "headMass", "move" (the
  // whoosh), "tippingPoint", "hitSpeed", "fullVolumeSpeed".
  static Engine::Template Mace(const ItemRow& row);
  // "wall" (sound), "hitSpeed".
  static Engine::Template NailedBat(const ItemRow& row);
  // "stickArt", "linkArt", "links", "linkMass", "hitSpeed".
  static Engine::Template Nunchaku(const ItemRow& row);
  // "thunder" and "collide" (sounds), "lightning" (the registered lightning template),
  // "minThreshold", "maxThreshold", "damagePerTick", "damageType", "damageInterval",
  // "shockDurationPerTick", "shockStrength", "shockVibrato".
  static Engine::Template Mjolnir(const ItemRow& row);

  // Blood drops and a splat thrown along the burst's up axis.
  static const Engine::Template& BloodFX();
  // The lightning bolt from the sky onto a point, flickering while it lives.
  static const Engine::Template& Thunder();
};

}  // namespace Thumperoo
