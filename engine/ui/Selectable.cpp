/*
 * Tracks which pointer holds a control and derives tint and scale from that, then builds clicks,
 * on/off state and exclusive groups on top. Pointer events only change the press state and then
 * refresh the look in one place. A toggle turning on tells its group, which turns the others off
 * through the same setter; turning off does not call back into the group, so the exchange ends
 * there.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace Engine {

// ---- Selectable --------------------------------------------------------------

void Selectable::SetInteractable(bool value) {
  if (_interactable == value) return;
  _interactable = value;
  UpdateLook();
}

void Selectable::UpdateLook() {
  Graphic* g = targetGraphic ? targetGraphic.Get() : GetComponent<Graphic>();
  // A control that is not live gets a white tint and full scale, so no pressed or disabled look
  // stays behind on its graphic.
  bool live = IsActiveAndEnabled();
  if (g) {
    Color tint = Color::white();
    if (transition == SelectableTransition::ColorTint && live)
      tint = !_interactable ? disabledColor : (IsPressed() ? pressedColor : normalColor);
    g->_tint = tint;
  }
  if (auto* rt = GetComponent<RectTransform>()) rt->_pressScale = live && IsPressed() ? pressedScale : 1.0f;
}

void Selectable::OnDisable() {
  // -1 means no press, since IsPressed requires an id of at least 0.
  _pressPointer = -1;
  _inside = false;
  UpdateLook();
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (!_interactable) return;
  _pressPointer = e.pointerId;
  _inside = true;
  UpdateLook();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != _pressPointer) return;
  _pressPointer = -1;
  UpdateLook();
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
  // Only the pressing pointer counts: sliding off releases the look, and sliding back while held
  // restores it.
  if (e.pointerId != _pressPointer) return;
  _inside = true;
  UpdateLook();
}

void Selectable::OnPointerExit(const PointerEventData& e) {
  if (e.pointerId != _pressPointer) return;
  _inside = false;
  UpdateLook();
}

// ---- Button ------------------------------------------------------------------

void Button::OnPointerClick(const PointerEventData&) {
  if (!Interactable() || !IsActiveAndEnabled()) return;
  OnClick.Invoke();
}

// ---- Toggle ------------------------------------------------------------------

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

// The graphic is usually assigned after AddComponent, so it is first synced here.
void Toggle::Start() {
  Selectable::Start();
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::Set(bool value, bool notify) {
  if (_isOn == value) {
    // The graphic may have been assigned since the last change, so it is synced even when the
    // value stays the same.
    UpdateGraphic();
    return;
  }
  // Stored before anyone is told. The group's other toggles go off next, so by the time this
  // toggle's event is raised, its handlers find them already off.
  _isOn = value;
  UpdateGraphic();
  if (value)
    if (ToggleGroup* g = _group.Get()) g->NotifyToggleOn(this, notify);
  if (notify) OnValueChanged.Invoke(value);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaves the old group first, so the toggle is not registered in two at once.
  if (ToggleGroup* old = _group.Get()) old->Unregister(this);
  _group = group;
  if (group) {
    group->Register(this);
    if (_isOn) group->NotifyToggleOn(this, true);
  }
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!Interactable() || !IsActiveAndEnabled()) return;
  ToggleGroup* g = _group.Get();
  if (_isOn && g && !g->allowSwitchOff) return;
  SetIsOn(!_isOn);
}

// ---- ToggleGroup -------------------------------------------------------------

void ToggleGroup::Register(Toggle* t) {
  for (auto& r : _toggles)
    if (r == t) return;
  _toggles.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also drops references that have become empty.
  std::erase_if(_toggles, [t](const Ref<Toggle>& r) { return r == t || !r; });
}

// Returns a separate list, so handlers that join or leave the group during a loop over it do not
// change what is being iterated.
std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (auto& r : _toggles)
    if (Toggle* t = r.Get()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Toggles())
    if (t->IsOn()) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  for (Toggle* t : Toggles())
    if (t != on && t->IsOn()) t->Set(false, notify);
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : Toggles()) t->Set(false, notify);
}

void ToggleGroup::Start() {
  // Toggles count here only if they have registered by now; the first registered one is turned on
  // and raises its event.
  if (allowSwitchOff || AnyTogglesOn()) return;
  auto all = Toggles();
  if (!all.empty()) all.front()->SetIsOn(true);
}

}  // namespace Engine
