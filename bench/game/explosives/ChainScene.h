#pragma once
// The explosives' busiest use, to be set up in any booted game scene: five explosives
// (dynamite, hand grenade, landmine, sticky mine, dynamite) in a row on the floor under
// the character, each within reach of the next, so one blast sets the next off 0.25 s
// later and the character is thrown about by all five. The explosives are the build's
// own, made from the templates their rows name.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/character/PlonkoBuilder.h"
#include "game/items/framework/ExplodableBehavior.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/Stuff.h"

namespace ExplosivesBench {

// The templates of the row, in order.
inline const char* const kChain[] = {"Dynamite", "F1Grenade", "Landmine", "StickyMine", "Dynamite"};
// Closer than the shortest reach in the row (1.9), far enough that each one's blast
// reaches only the next.
constexpr float kSpacing = 2.0f;

// Places the row and returns its explosives, first to last. Let them settle (about a
// second) before setting them off.
inline std::vector<Engine::Ref<Thumperoo::ExplodableBehavior>> PlaceChain() {
  using namespace Engine;
  std::vector<Ref<Thumperoo::ExplodableBehavior>> chain;
  Camera* cam = Camera::Main();
  const float size = cam ? cam->orthographicSize : 5;
  const float floor = -size + Thumperoo::PlonkoBuilder::FloorRise(size);
  const float first = -kSpacing * (static_cast<float>(std::size(kChain)) - 1) / 2;
  for (size_t i = 0; i < std::size(kChain); ++i) {
    Template t = Thumperoo::ItemRegistry::Instance().FindTemplate(kChain[i]);
    GameObject* g = Thumperoo::Stuff::Spawn(t, {first + kSpacing * static_cast<float>(i), floor + 0.7f, 0});
    if (auto* e = g ? g->GetComponent<Thumperoo::ExplodableBehavior>() : nullptr) chain.emplace_back(e);
  }
  return chain;
}

// Sets off the first of the row; the rest follow in turn.
inline void SetOff(const std::vector<Engine::Ref<Thumperoo::ExplodableBehavior>>& chain) {
  if (!chain.empty())
    if (auto* e = chain.front().Get()) e->Explode();
}

}  // namespace ExplosivesBench
