#pragma once
// The voodoo doll's kill panel: a full-screen X-ray of the heart or of the brain with a
// needle driven into it. The screen layer hosts it (UIManager::ShowVodooUI); its animator
// plays "Heart" or "Brain", whose events play the X-ray and the critical-hit sounds and,
// at the end, hide the panel and have the doll deal the blow that kills.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/services/Container.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/ItemPanel.h"

namespace Thumperoo {

class SimpleAudioManager;
class VodooDoll;

class UIVodooDoll : public ItemPanel, public Engine::IInjectable {
 public:
  static constexpr const char* HEART = "Heart";
  static constexpr const char* BRAIN = "Brain";

  Engine::Ref<Engine::Animator> animator;
  Engine::Ref<VodooDoll> vodooDoll;
  Engine::Ref<Engine::GameObject> heartContent, brainContent;
  Engine::Ref<SimpleAudioManager> audioManager;
  std::shared_ptr<Engine::AudioClip> dollXrayClip, dollCritClip, plonkoHurt;
  // Seconds from the critical hit to the character's cry.
  float hurtAfterCrit = 0.2f;

  void Inject(Engine::Container& c) override;
  // Shown by the screen for the doll: `variant` 1 the heart, 0 the brain.
  void ShowAs(Stuff* owner, int variant) override;
  void Init(VodooDoll* doll, bool isHeart);
  // Animation events.
  void OnPlayHeartSound();
  void OnPlayCritSound();
  void OnEndAttackEvent();

  bool ShowsHeart() const;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  Engine::Tween _hurt;
};

}  // namespace Thumperoo
