#pragma once
// Controls that react to the pointer: buttons and toggles. While pressed (the press
// pointer down and still over the control) the target graphic takes pressedColor and
// the control's rect scales by pressedScale; a control that is not interactable takes
// disabledColor and ignores clicks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace Engine {

enum class SelectableTransition { None, ColorTint };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // The graphic tinted by state; the Graphic on the same object when unset.
  Ref<Graphic> targetGraphic;
  SelectableTransition transition = SelectableTransition::ColorTint;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 1;  // e.g. 0.9 for a squash while held

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value);
  bool IsPressed() const { return _pressPointer >= 0 && _inside && _interactable; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

 protected:
  Selectable() { _receivesUpdates = false; }
  void OnEnable() override { UpdateLook(); }
  void Start() override { UpdateLook(); }
  void OnDisable() override;
  void UpdateLook();

 private:
  bool _interactable = true;
  int _pressPointer = -1;
  bool _inside = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> OnClick;
  void OnPointerClick(const PointerEventData& e) override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  // Shown while the toggle is on (a checkmark); hidden by disabling it.
  Ref<Graphic> graphic;
  UiEvent<bool> OnValueChanged;

  bool IsOn() const { return _isOn; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  ToggleGroup* Group() const { return _group.Get(); }
  // Joins a group (nullptr leaves it); joining while on turns the group's others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override { SetGroup(nullptr); }

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void UpdateGraphic();
  bool _isOn = false;
  Ref<ToggleGroup> _group;
};

// At most one toggle of a group is on; unless allowSwitchOff, clicking the one that is
// on leaves it on, and the group turns its first toggle on at Start when none is.
class ToggleGroup final : public Behaviour {
 public:
  bool allowSwitchOff = false;

  ToggleGroup() { _receivesUpdates = false; }
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> Toggles() const;
  void SetAllTogglesOff(bool notify = true);

 protected:
  void Start() override;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyToggleOn(Toggle* on, bool notify);
  std::vector<Ref<Toggle>> _toggles;
};

}  // namespace Engine
