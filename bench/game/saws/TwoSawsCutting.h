#pragma once
// The saws' busiest use, as a scene any game bench can set up in the booted game: two
// hand saws from the build's "buzzsaw" row, held by two still fingers where the torso's
// side and the head hang at rest: the character is shoved off the blades, swings back
// into them and is cut again. Each frame Hold() passes each saw its finger's touch, as
// the saws' handler does.
//
//   TwoSawsCutting saws;
//   if (!saws.SetUp()) ...;          // after the game scene is up
//   for (...) { saws.Hold(); Application::RunFrame(dt); }
//   saws.PutAway();
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/services/Pool.h"
#include "game/character/PlonkoController.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/saws/Buzzsaw.h"

struct TwoSawsCutting {
  struct Held {
    Engine::Ref<Thumperoo::Buzzsaw> saw;
    Engine::Vector3 at;  // where the finger holds it
    Engine::Touch touch;
  };
  std::vector<Held> held;

  // Spawns the two saws; false when the build has no hand saw or no character.
  bool SetUp() {
    using namespace Engine;
    using namespace Thumperoo;
    PutAway();
    Thumperoo::StuffManager* registry = Thumperoo::StuffManager::Instance.Get();
    PlonkoController* plonko = FindObjectOfType<PlonkoController>(true);
    if (!registry || !plonko) return false;
    BuzzsawHandler* handler = nullptr;
    for (auto& h : registry->stuffs)
      if (h && h->id == "buzzsaw") handler = dynamic_cast<BuzzsawHandler*>(h.Get());
    if (!handler || !handler->buzzsawPrefab) return false;
    // Into the torso's side and into the head, from opposite sides.
    const struct {
      BodyPart* part;
      Vector3 offset;
    } spots[] = {{plonko->Torso(), {-0.45f, 0, 0}}, {plonko->Head(), {0.5f, 0.1f, 0}}};
    for (const auto& s : spots) {
      if (!s.part) return false;
      Vector3 at = s.part->transform()->Position() + s.offset;
      GameObject* g = Stuff::Spawn(handler->buzzsawPrefab, at);
      auto* saw = g ? g->GetComponent<Buzzsaw>() : nullptr;
      if (!saw) return false;
      Held h;
      h.saw = saw;
      h.at = at;
      h.touch.fingerId = static_cast<int>(held.size());
      h.touch.phase = TouchPhase::Moved;
      if (Camera* cam = Camera::Main()) {
        const Vector3 p = cam->WorldToScreenPoint(at);
        h.touch.position = {p.x, p.y};
      }
      held.push_back(h);
    }
    return true;
  }

  // Before each frame: each finger's touch to its saw (a saw the character pushed aside
  // goes back under its finger).
  void Hold() {
    for (Held& h : held)
      if (Thumperoo::Buzzsaw* saw = h.saw.Get()) saw->UpdateBehaviour(h.touch);
  }

  void PutAway() {
    for (Held& h : held)
      if (Thumperoo::Buzzsaw* saw = h.saw.Get())
        if (saw->gameObject()->ActiveInHierarchy()) Thumperoo::Stuff::Despawn(saw->gameObject());
    held.clear();
  }
};
