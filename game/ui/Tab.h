#pragma once
// The tab strip of the item bar: each tab shows one page of item buttons. Selecting a
// tab shows its page, hides the others and reports the category change to analytics.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/services/Container.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class SimpleAudioManager;
class TrackingManager;
class TabGroup;

enum class TabTransitionType { None = 0, Color = 1, Sprite = 2 };

class Tab : public Engine::MonoBehaviour,
            public Engine::IInjectable,
            public Engine::IPointerClickHandler,
            public Engine::IPointerEnterHandler,
            public Engine::IPointerExitHandler,
            public Engine::IPointerDownHandler,
            public Engine::IPointerUpHandler {
 public:
  static constexpr float kPressScale = 0.9f;
  static constexpr float kPressDuration = 0.1f;

  TabTransitionType type = TabTransitionType::Sprite;
  Engine::Ref<Engine::Image> background;  // the image on the tab's object when unset
  std::string tabName;
  Engine::Color tabIdleColor = Engine::Color::white();
  Engine::Color tabHoverColor = Engine::Color::white();
  Engine::Color tabSelectedColor = Engine::Color::white();
  Engine::Color tabLockedColor = Engine::Color(0.6f, 0.6f, 0.6f, 1);
  Engine::Ref<Engine::GameObject> activeTab, inactiveTab;
  std::shared_ptr<Engine::AudioClip> clickSFX;
  Engine::Ref<SimpleAudioManager> audioManager;
  Engine::Ref<TabGroup> tabGroup;
  int32_t index = 0;
  // A locked tab ignores clicks, enters and exits.
  bool IsLock = false;
  Event<> onTabSelected;
  Event<> onTabDeselected;

  void Inject(Engine::Container& c) override;

  void Select();
  void Deselect();
  // The selected and deselected looks; the selected one plays the click sound.
  void OnTabSelected();
  void OnTabDeselected();
  void SetColor(bool isActiveFlag);
  void SetSprite(bool isActiveFlag);

  void OnPointerClick(const Engine::PointerEventData& e) override;
  void OnPointerEnter(const Engine::PointerEventData& e) override;
  void OnPointerExit(const Engine::PointerEventData& e) override;
  void OnPointerDown(const Engine::PointerEventData& e) override;
  void OnPointerUp(const Engine::PointerEventData& e) override;

 protected:
  void Start() override;

 private:
  // The group and position, found on the first frame (or on first use before it).
  TabGroup* Group();
};

class TabGroup : public Engine::MonoBehaviour, public Engine::IInjectable {
 public:
  std::vector<Engine::Ref<Tab>> tabs;
  std::vector<Engine::Ref<Engine::GameObject>> pages;
  Engine::Ref<TrackingManager> tracking;
  int32_t tabNum = 0;
  int32_t pageNum = 0;
  // The holders of the tabs and of the pages: the second and the first child when unset.
  Engine::Ref<Engine::GameObject> parentTab, parentPage;
  Engine::Ref<Tab> selectedTab;

  void Inject(Engine::Container& c) override;

  void OnTabSelected(int tabIndex);
  void OnTabEnter(int tabIndex);
  void OnTabExit(int tabIndex);
  // Every tab but the selected one shows its deselected look and has its page hidden.
  void ResetTabs();
  int SelectedIndex() const;

 protected:
  void Awake() override;
};

}  // namespace Thumperoo
