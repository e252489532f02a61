/*
 * TabGroup pairs tabs and pages by child order in Awake and selects the first pair. A click on a
 * Tab goes up to its group with the tab's index; the group then deselects the others, calls Select
 * on the chosen tab and switches the pages. A Tab handles only its own look, sound and press
 * animation, so calling Select directly changes no page. The index must therefore match the tab's
 * place in the group's lists.
 */
#include "game/ui/Tab.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "game/analytics/TrackingManager.h"
#include "game/audio/SimpleAudioManager.h"

namespace Thumperoo {

using namespace Engine;

void Tab::Inject(Container& c) { audioManager = c.TryResolve<SimpleAudioManager>(); }

void Tab::Start() { Group(); }

TabGroup* Tab::Group() {
  // While no group is found, each call searches again. A group assigned beforehand skips this
  // block, so index must then be set along with it.
  if (!tabGroup) {
    Transform* parent = transform()->Parent();
    tabGroup = parent ? parent->gameObject()->GetComponentInParent<TabGroup>(true) : nullptr;
    index = transform()->GetSiblingIndex();
  }
  return tabGroup.Get();
}

void Tab::Select() {
  // Listeners run before the look changes.
  onTabSelected.Invoke();
  OnTabSelected();
}

void Tab::Deselect() {
  onTabDeselected.Invoke();
  OnTabDeselected();
}

void Tab::OnTabSelected() {
  if (SimpleAudioManager* a = audioManager.Get(); a && clickSFX) a->PlayerAudio(clickSFX, 0.5f);
  if (type == TabTransitionType::Sprite) SetSprite(true);
  else if (type == TabTransitionType::Color) SetColor(true);
}

void Tab::OnTabDeselected() {
  if (type == TabTransitionType::Sprite) SetSprite(false);
  else if (type == TabTransitionType::Color) SetColor(false);
}

void Tab::SetColor(bool isActiveFlag) {
  if (Image* bg = background.Get()) bg->color = isActiveFlag ? tabSelectedColor : tabIdleColor;
}

void Tab::SetSprite(bool isActiveFlag) {
  if (GameObject* on = activeTab.Get()) on->SetActive(isActiveFlag);
  if (GameObject* off = inactiveTab.Get()) off->SetActive(!isActiveFlag);
}

void Tab::OnPointerClick(const PointerEventData&) {
  if (IsLock) return;
  if (TabGroup* g = Group()) g->OnTabSelected(index);
}

void Tab::OnPointerEnter(const PointerEventData&) {
  if (IsLock) return;
  if (TabGroup* g = Group()) g->OnTabEnter(index);
}

void Tab::OnPointerExit(const PointerEventData&) {
  if (IsLock) return;
  if (TabGroup* g = Group()) g->OnTabExit(index);
}

void Tab::OnPointerDown(const PointerEventData&) {
  // A quick tap releases before the press tween ends; without the kill, two tweens would drive the
  // same scale.
  Tweens::KillTarget(transform());
  Tweens::Scale(transform(), Vector3(kPressScale, kPressScale, 1), kPressDuration).WithEase(Ease::InBack);
}

void Tab::OnPointerUp(const PointerEventData&) {
  Tweens::KillTarget(transform());
  Tweens::Scale(transform(), Vector3(1, 1, 1), kPressDuration).WithEase(Ease::InBack);
}

void TabGroup::Inject(Container& c) { tracking = c.TryResolve<TrackingManager>(); }

void TabGroup::Awake() {
  Transform* t = transform();
  if (!parentPage && t->ChildCount() > 0) parentPage = t->GetChild(0)->gameObject();
  if (!parentTab && t->ChildCount() > 1) parentTab = t->GetChild(1)->gameObject();
  Transform* tabHolder = parentTab ? parentTab->transform() : nullptr;
  Transform* pageHolder = parentPage ? parentPage->transform() : nullptr;
  tabNum = tabHolder ? tabHolder->ChildCount() : 0;
  pageNum = pageHolder ? pageHolder->ChildCount() : 0;
  // With 4 tabs and 3 pages, say, the lists are not filled and no tab is selected.
  if (tabNum != pageNum) {
    Debug::LogError("Number of tabs does not match number of pages");
    return;
  }
  tabs.clear();
  pages.clear();
  for (int i = 0; i < tabNum; ++i) {
    GameObject* child = tabHolder->GetChild(i)->gameObject();
    Tab* tab = child->GetComponent<Tab>();
    if (tab && !tab->background) tab->background = child->GetComponent<Image>();
    // A child without a Tab still takes a slot, as a null, so tabs and pages keep matching
    // indexes.
    tabs.emplace_back(tab);
    GameObject* page = pageHolder->GetChild(i)->gameObject();
    pages.emplace_back(page);
    // Every page starts hidden; selecting tab 0 below shows the first one.
    page->SetActive(false);
  }
  if (tabNum > 0) OnTabSelected(0);
}

int TabGroup::SelectedIndex() const {
  for (size_t i = 0; i < tabs.size(); ++i)
    if (selectedTab && tabs[i] == selectedTab) return static_cast<int>(i);
  // No tab is selected, or the selected one is not in the list.
  return -1;
}

void TabGroup::OnTabSelected(int tabIndex) {
  if (tabIndex < 0 || tabIndex >= static_cast<int>(tabs.size())) return;
  Tab* next = tabs[tabIndex].Get();
  if (Tab* previous = selectedTab.Get(); previous && next)
    if (TrackingManager* t = tracking.Get()) t->LogCategoryChange.Invoke(previous->tabName, next->tabName);
  // Must come before ResetTabs, which skips the selected tab. Going from tab 0 to tab 2 of three,
  // it deselects 0 and 1, then Select gives 2 its look and the loop shows page 2. The first
  // selection has no previous tab and logs no change.
  selectedTab = next;
  ResetTabs();
  if (next) next->Select();
  for (size_t i = 0; i < pages.size(); ++i)
    if (GameObject* p = pages[i].Get()) p->SetActive(static_cast<int>(i) == tabIndex);
}

void TabGroup::OnTabEnter(int) { ResetTabs(); }

void TabGroup::OnTabExit(int) { ResetTabs(); }

void TabGroup::ResetTabs() {
  for (size_t i = 0; i < tabs.size(); ++i) {
    Tab* tab = tabs[i].Get();
    if (!tab || (selectedTab && tab == selectedTab.Get())) continue;
    // This runs on every enter and exit too, so onTabDeselected also fires for tabs that were not
    // selected before. Its listeners must bear repeated calls.
    tab->Deselect();
    if (GameObject* p = i < pages.size() ? pages[i].Get() : nullptr) p->SetActive(false);
  }
}

}  // namespace Thumperoo
