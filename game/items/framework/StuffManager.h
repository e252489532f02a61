#pragma once
// The item registry: every item handler, found among this object's children, and the
// current item. Exactly one handler is enabled, the current one, except while the
// character is dead, when none is. Also clears the room of item objects.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/services/Container.h"
#include "game/items/framework/StuffCatalog.h"

namespace Thumperoo {

class DataManager;
class PlonkoController;
class Stuff;
class StuffHandler;

class StuffManager : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  static inline Engine::Ref<StuffManager> Instance;
  static inline int32_t StuffCount = 0;

  // Set when built: the item selected at start.
  Engine::Ref<StuffHandler> currentStuff;
  std::vector<Engine::Ref<StuffHandler>> stuffs;
  Engine::Ref<PlonkoController> plonko;
  DataManager* dataManager = nullptr;

  StuffHandler* CurrentStuff() const;
  const std::string& CurrentStuffId() const { return _currentStuffId; }
  // Between a death and the revival no handler is enabled.
  bool PlonkoDead() const { return _plonkoDead; }

  void Inject(Engine::Container& c) override;

  // Makes the handler with that id current; nothing happens when it already is. An id
  // no handler has makes the first handler current while the id is kept.
  void ChangeStuff(const std::string& id);
  // Despawns every active special object (the dragon, the voodoo doll: Stuff::IsSpecial).
  void RemoveSpecialStuffs();
  // Despawns every active non-stationary object except `except`. Stationary objects
  // always stay, whatever `acceptStationary` says.
  void RemoveAllStuffs(Stuff* except = nullptr, bool acceptStationary = true);

  // The clearing both the registry and the recycle bin use: each root object once, each
  // taken out the way it says (Stuff::RemoveFromRoom); objects for which `keep` answers
  // true stay.
  static void ClearStuffs(Stuff* except, const std::function<bool(Stuff*)>& keep = nullptr);

  // The registry object with one child handler per entry, in order; the first is current.
  static StuffManager* Build(const std::vector<StuffEntry>& entries);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void ActiveCurStuff();
  std::string _currentStuffId;
  bool _plonkoDead = false;
  int _dieListener = 0;
  int _reincarnateListener = 0;
  Engine::Ref<PlonkoController> _listenedTo;
};

}  // namespace Thumperoo
