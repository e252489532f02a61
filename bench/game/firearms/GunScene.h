#pragma once
// The five-gun scene the gun benchmarks measure, shared by the desktop benchmark
// (guns_bench) and the browser's (bench/web): the five gun items' guns spawned from their
// templates at free points around the character, aimed at its torso as their handler
// aims them, each held by a still finger. One item holds at most `maxGun` guns and only
// one item is current, so the guns are spawned here instead of through the handlers; the
// handlers' own work per frame is a map walk.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/async/MonoBehaviour.h"
#include "engine/input/Input.h"

namespace Thumperoo {
class PlonkoController;
class BodyPart;
}

namespace Thumperoo::GunScene {

inline constexpr const char* kGunIds[] = {"ak47", "m16", "thompson", "machine_gun", "beretta"};

// The booted game scene is up: the bar has started, the loading screen is gone, the
// character hangs there.
bool Ready();

// Found once and kept: a search of the scene every frame would cost more than some of
// what is measured.
PlonkoController* Character();
BodyPart* Torso();
// Every piece back to full health: each hit still takes the whole wound, voice and state
// path, but the character never dies (a dead one changes what every later hit does).
void RefillHitPoints();

struct HeldGun {
  Engine::Ref<Engine::MonoBehaviour> gun;
  Engine::Touch touch;
};

// The guns of the five items the build has, spawned and aimed as their handlers do.
std::vector<HeldGun> SpawnGuns();
// Each gun gets its held finger's touch, as its handler passes it on; once a frame.
void HoldTriggers(std::vector<HeldGun>& guns);
void PutAway(std::vector<HeldGun>& guns);

}  // namespace Thumperoo::GunScene
