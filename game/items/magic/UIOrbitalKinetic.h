#pragma once
// The orbital platform's panel: a rocket icon for each shot of the cycle, which its clips
// ("ShootRocket1" to "ShootRocket4") launch off the panel, and a charge meter of three
// slots that fills after each shot in the colour of the danger; while the strike charges
// ("Move") the panel shakes and warns.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/ui/Ui.h"
#include "game/items/framework/ItemPanel.h"

namespace Thumperoo {

class UIOrbitalKinetic : public ItemPanel {
 public:
  static constexpr const char* kName = "UIOrbitalKinetic";
  static constexpr const char* kMove = "Move";
  static constexpr float kSlotStep = 0.9f;

  static inline Engine::Ref<UIOrbitalKinetic> Instance;

  // The slots' looks: calm, warning, danger.
  std::vector<Engine::Color> colors;
  Engine::Ref<Engine::Animator> anim;
  std::vector<Engine::Ref<Engine::GameObject>> rockets;
  Engine::Ref<Engine::Image> slot1, slot2, slot3;
  // The warning that blinks while the strike charges, and the frame that trembles.
  Engine::Ref<Engine::GameObject> warning;
  Engine::Ref<Engine::Transform> frame;

  void OnRocketShoot(int index);
  void OnReset();
  void OKFireAnim();
  // The charge display: every slot hidden, then slot 3, 2 and 1 shown 0.9 s apart.
  Engine::Routine Process();

  static ItemPanel* Build(Engine::Transform* canvas);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetSlotLooks(const Engine::Color& c);
  Engine::Coroutine _process;
  int _listener = 0;
};

// The panel's clip events: show or hide rocket icon `index`.
class OribiKEventListener : public Engine::MonoBehaviour {
 public:
  Engine::Ref<UIOrbitalKinetic> orbitalKinetic;
  void OnEnableRocket(int index);
  void OnDisableRocket(int index);

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
