#pragma once
// The three installers: the project container (services for the whole run), the boot
// scene's container and the game scene's container. Objects spawned later from
// templates fill their fields through the static Inject entry points.
#include "engine/core/Engine.h"
#include "engine/services/Container.h"

namespace Thumperoo {

class GameFlow;

class GameInstaller {
 public:
  // Sets the frame-rate target and binds the project-wide services, in order, making
  // the eager ones now. Registers the scene installers too. Safe to call again after a
  // test reset.
  static void Install();
};

class BootInstaller {
 public:
  static void InstallBindings(Engine::Container& c);
  static void Inject(void* unused) = delete;
  template <class T>
  static void Inject(T* o) {
    if (tprContainer && o) tprContainer->Inject(o);
  }
  static void InjectSceneObject(Engine::GameObject* g) {
    if (tprContainer && g) tprContainer->InjectGameObject(g);
  }
  static inline Engine::Container* tprContainer = nullptr;
  static inline GameFlow* gameFlow = nullptr;
};

class ThumperooInstaller {
 public:
  static void InstallBindings(Engine::Container& c);
  template <class T>
  static void Inject(T* o) {
    if (tprContainer && o) tprContainer->Inject(o);
  }
  static void InjectSceneObject(Engine::GameObject* g) {
    if (tprContainer && g) tprContainer->InjectGameObject(g);
  }
  static inline Engine::Container* tprContainer = nullptr;
  static inline GameFlow* gameFlow = nullptr;
};

}  // namespace Thumperoo
