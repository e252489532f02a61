#pragma once
// The dragon's panel: a health bar floating over each fighter and the timing bar, across
// which the indicator sweeps (the `timer` animator). A tap on the bar (or on the dragon)
// starts an attack: the panel freezes the indicator, picks the attack from the zone under
// it, has the dragon make it, and lets the indicator sweep on a second later.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "game/character/DamageType.h"
#include "game/items/framework/ItemPanel.h"
#include "game/items/magic/Dragon.h"

namespace Engine {
class Camera;
}

namespace Thumperoo {

class BodyPart;
class PlonkoController;

class UIDragon : public ItemPanel, public Engine::IPointerDownHandler {
 public:
  static constexpr const char* kName = "UIDragon";
  static constexpr const char* kSweep = "Sweep";
  // Full widths of the two fills, in canvas units.
  float maxHpDragon = 427;
  float maxHpPlonko = 190;
  // Where the bars float: over the character's head and over the dragon's bar anchor.
  Engine::Vector3 plonkoBarOffset{0, 0.7f, 0};
  Engine::Vector3 dragonBarOffset{-0.5f, 2.6f, 0};

  Engine::Ref<Engine::Animator> timer;
  Engine::Ref<Engine::RectTransform> dragonHud, dragonHudValue, plonkoHud, plonkoHudValue;
  // The panel area the bars are placed in.
  Engine::Ref<Engine::RectTransform> content;
  // The indicator; its anchored x is read against the zones, which share its parent.
  Engine::Ref<Engine::RectTransform> vector;
  Engine::Ref<Dragon> dragon;
  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<Engine::Camera> camera;
  std::vector<Engine::Ref<Engine::RectTransform>> attack1Ranges, attack2Ranges, attack3Ranges;

  // A zone covers anchored x from its own anchored x to that plus its width; the first
  // list with a zone covering x wins, in the order Attack1, Attack2, Attack3; x that no
  // zone covers gives Attack1.
  AttackType DetectAttackType(float x) const;
  static AttackType DetectAttackType(float x, const std::vector<std::vector<Engine::Ref<Engine::RectTransform>>>& lists);

  void OnHpDragonChanged(int current, int total);
  void OnPlonkoGetDamage(BodyPart* part, DamageType type);
  // The character's fill from its head; empty once no piece stands.
  void RefreshPlonkoBar();

  void Show(Stuff* owner) override;
  void OnPointerDown(const Engine::PointerEventData& e) override;

  // The panel, hidden, on the screen's canvas.
  static ItemPanel* Build(Engine::Transform* canvas);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Listen(Dragon* d);
  void OnAttack();
  void SetWidth(Engine::RectTransform* fill, float width);
  void Place(Engine::RectTransform* bar, Engine::Vector3 world);
  Engine::Routine AttackRoutine();
  Engine::Routine FillAfterShowing();

  int _attackListener = 0;
  int _damageListener = 0;
  int _hpListener = 0;
  Engine::Ref<PlonkoController> _listenedPlonko;
  Engine::Ref<Dragon> _listenedDragon;
};

}  // namespace Thumperoo
