/*
 * Connects the game scene's screen layer to its services and turns taps into changes of item, room
 * or skin. Awake collects the buttons by tag, and Start, which needs those lists, hooks up the
 * taps and the character's events. A tap on an open entry switches at once; on a locked one it
 * asks for an ad, whose callback counts the view, repaints the button and switches if the entry is
 * now open. Opening the settings saves the time scale and stops time; Resume closes them and puts
 * the scale back. Callbacks hold a Ref to the screen, so one arriving after its destruction does
 * nothing.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsTriggerManager.h"
#include "game/ads/AppLovinAds.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/TrackingManager.h"
#include "game/audio/ParticleEffectManager.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoRoom.h"
#include "game/character/SkinsRooms.h"
#include "game/frame/DataManager.h"
#include "game/items/framework/StuffManager.h"
#include "game/ui/ButtonItem.h"
#include "game/ui/Tab.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// An entry the saved record does not know is shown, and treated, as free and open.
void Refresh(ButtonItem* b, const GameItemData* entry) {
  // Lookup and FindStuffButton can both return null, and their results are passed here untested.
  if (!b) return;
  if (entry)
    b->UpdateUnlockProgress(entry->adsRequired, entry->adsWatched, entry->unlockType);
  else
    b->UpdateUnlockProgress(0, 0, UnlockType::Free);
}

// Null stands both for an id the record lacks and for having no DataManager at all, so without a
// record nothing is locked.
bool IsOpen(const GameItemData* entry) { return !entry || entry->Unlocked(); }

// The first button with that id; with `fallback`, the first button when none has it.
ButtonItem* Lookup(const std::vector<Ref<ButtonItem>>& buttons, const std::string& id, bool fallback) {
  // The search passes over empty references, but the fallback takes the first slot as it is, so
  // callers test the result even when they ask for the fallback.
  for (const auto& b : buttons)
    if (b && b->id == id) return b.Get();
  return fallback && !buttons.empty() ? buttons.front().Get() : nullptr;
}

}  // namespace

void UIManager::Inject(Container& c) {
  plonko = c.TryResolve<PlonkoController>();
  audioManager = c.TryResolve<SimpleAudioManager>();
  dataManager = c.TryResolve<DataManager>();
  tracking = c.TryResolve<TrackingManager>();
  ads = c.TryResolve<AppLovinAds>();
  fb = c.TryResolve<FirebaseManager>();
  effects = c.TryResolve<ParticleEffectManager>();
  // These three are looked up only when still unset, so an instance assigned beforehand wins over
  // the container's.
  if (!stuffManager) stuffManager = c.TryResolve<StuffManager>();
  if (!plonkoRoom) plonkoRoom = c.TryResolve<PlonkoRoom>();
  if (!adsTriggerManager) adsTriggerManager = c.TryResolve<AdsTriggerManager>();
}

void UIManager::Awake() {
  Instance = this;
  AdsTriggerManager::screen = this;
  IItemPanelHost::host = this;
  btnStuff.clear();
  btnRoom.clear();
  btnSkin.clear();
  // The lists keep the order of this walk, which decides the button Lookup falls back on. A button
  // with none of the three tags lands in no list and so gets no tap handler and no repaint.
  for (ButtonItem* b : GetComponentsInChildren<ButtonItem>(true)) {
    if (b->CompareTag(TAG_STUFF)) btnStuff.emplace_back(b);
    else if (b->CompareTag(TAG_ROOM)) btnRoom.emplace_back(b);
    else if (b->CompareTag(TAG_SKIN)) btnSkin.emplace_back(b);
  }
}

void UIManager::Start() {
  // A mixer set beforehand wins, then the audio manager's; a new one is the last resort, so that
  // EnableAudio has something to set.
  if (!masterMixer && audioManager) masterMixer = audioManager->mixer;
  if (!masterMixer) masterMixer = AudioMixerGroup::Create("Master");
  Ref<UIManager> self = this;
  if (dataManager)
    dataManager->onRemoteConfigUpdate.AddListener([self] {
      // OnDestroy does not remove this listener; the Ref test is what keeps it from touching a
      // destroyed screen.
      if (UIManager* ui = self.Get()) ui->RefreshButtons();
    });
  for (auto& ref : btnRoom) {
    ButtonItem* b = ref.Get();
    if (!b) continue;
    // The handler keeps a copy of the id as it is now, so a tap does not depend on the button
    // object. RefreshButtons, in contrast, reads the button's id afresh each time.
    std::string id = b->id;
    if (Button* button = b->UIButton())
      button->OnClick.AddListener([self, id] {
        if (UIManager* ui = self.Get()) ui->OnButtonSwitchRoom(id);
      });
    Refresh(b, dataManager ? dataManager->GetRoomSkinData(id) : nullptr);
  }
  for (auto& ref : btnSkin) {
    ButtonItem* b = ref.Get();
    if (!b) continue;
    std::string id = b->id;
    if (Button* button = b->UIButton())
      button->OnClick.AddListener([self, id] {
        if (UIManager* ui = self.Get()) ui->OnButtonSwitchSkin(id);
      });
    Refresh(b, dataManager ? dataManager->GetPlonkoSkinData(id) : nullptr);
  }
  for (auto& ref : btnStuff) {
    ButtonItem* b = ref.Get();
    if (!b) continue;
    std::string id = b->id;
    if (Button* button = b->UIButton())
      button->OnClick.AddListener([self, id] {
        if (UIManager* ui = self.Get()) ui->OnButtonSwitchStuff(id);
      });
    Refresh(b, dataManager ? dataManager->GetStuffData(id) : nullptr);
  }
  std::string current = stuffManager ? stuffManager->CurrentStuffId() : std::string();
  // The bar falls back on its first button when none has the current id; the room and skin lists
  // below are then left with nothing selected.
  if (ButtonItem* b = Lookup(btnStuff, current, true)) b->Select();
  // The panel opens on the room and skin in use.
  if (ButtonItem* b = Lookup(btnRoom, CurrentRoomId(), false)) b->Select();
  if (ButtonItem* b = Lookup(btnSkin, CurrentSkinId(), false)) b->Select();
  // The first swap report measures its duration from here, and until the first tap the ad reports
  // name the item in hand.
  startTime = Time::realtimeSinceStartup();
  idSwap = current;
  if (PlonkoController* p = plonko.Get()) {
    // Remembered apart from plonko, a public field that can be pointed at another character, so
    // that OnDestroy removes the listeners from the one that got them.
    _listenedTo = p;
    _dieListener = p->OnPlonkoDie.AddListener([self] {
      UIManager* ui = self.Get();
      // A screen that is off starts no coroutine, so this death brings up no card.
      if (!ui || !ui->IsActiveAndEnabled()) return;
      PlonkoController* character = ui->plonko.Get();
      bool instant = character && character->InstantDie();
      ui->StartCoroutine(ui->ShowDieCanvasAfter(instant ? ui->plonkoInstantDieCanvasDelay : ui->plonkoDieCanvasDelay));
    });
    _reincarnateListener = p->OnPlonkoReincarnate.AddListener([self] {
      // However the character came back, its death card goes and a pending one is dropped.
      UIManager* ui = self.Get();
      if (!ui) return;
      ui->_revived++;
      if (GameObject* canvas = ui->plonkoDieCanvas.Get()) canvas->SetActive(false);
    });
  }
}

void UIManager::OnDestroy() {
  // Empty when Start found no character or the character has gone first; there is then nothing to
  // unhook.
  if (PlonkoController* p = _listenedTo.Get()) {
    p->OnPlonkoDie.RemoveListener(_dieListener);
    p->OnPlonkoReincarnate.RemoveListener(_reincarnateListener);
  }
  // Another screen may have put itself in these statics in its own Awake before this one goes, so
  // each is cleared only while it still points here.
  if (Instance.Get() == this) Instance.Reset();
  if (AdsTriggerManager::screen.Get() == this) AdsTriggerManager::screen.Reset();
  if (IItemPanelHost::host.Get() == this) IItemPanelHost::host.Reset();
}

void UIManager::Update() {
  AdsTriggerManager* trigger = adsTriggerManager.Get();
  // Reads the raw press rather than a click, so it counts anywhere on the screen, on a button or
  // not.
  if (trigger && Input::GetMouseButtonDown(0) && !trigger->waitingForInput) trigger->TriggerContinueScreen();
}

Routine UIManager::ShowDieCanvasAfter(float seconds) {
  // The count is copied before the wait and compared after it. If it was 2 at the death and the
  // character comes back during the delay, _revived is 3 and the card is not shown.
  int revived = _revived;
  co_await Wait(seconds);
  if (revived == _revived) ShowPlonkoDieCanvas();
}

void UIManager::PlayClick() {
  if (SimpleAudioManager* a = audioManager.Get(); a && audioBtnClick) a->PlayerAudio(audioBtnClick);
}

void UIManager::RefreshButtons() {
  // Without a record the buttons keep the state Start gave them.
  if (!dataManager) return;
  for (auto& b : btnRoom)
    if (b) Refresh(b.Get(), dataManager->GetRoomSkinData(b->id));
  for (auto& b : btnSkin)
    if (b) Refresh(b.Get(), dataManager->GetPlonkoSkinData(b->id));
  for (auto& b : btnStuff)
    if (b) Refresh(b.Get(), dataManager->GetStuffData(b->id));
}

ButtonItem* UIManager::FindStuffButton(const std::string& id) const { return Lookup(btnStuff, id, false); }

ScrollView* UIManager::ScrollViewAt(int tabIndex) const {
  // Tested before the cast: the -1 TabIndexOf returns for no page would become a huge index as
  // size_t.
  if (tabIndex < 0 || tabIndex >= static_cast<int>(pages.size())) return nullptr;
  return pages[static_cast<size_t>(tabIndex)].Get();
}

ScrollView* UIManager::ScrollViewOf(const std::string& tab) const {
  // tabNames and pages run in parallel, name i belonging to page i; of two equal names the first
  // counts.
  for (size_t i = 0; i < tabNames.size(); ++i)
    if (tabNames[i] == tab) return ScrollViewAt(static_cast<int>(i));
  return nullptr;
}

int UIManager::TabIndexOf(const ButtonItem* button) const {
  ScrollView* view = button ? button->gameObject()->GetComponentInParent<ScrollView>(true) : nullptr;
  // With no view the loop must not run: null would equal an empty page reference, and a button on
  // no page would get that page's index instead of -1.
  for (size_t i = 0; view && i < pages.size(); ++i)
    if (pages[i].Get() == view) return static_cast<int>(i);
  return -1;
}

// Selecting and unselecting share the same fallback, so the button lit for an id that has none of
// its own is also the one put out later.
void UIManager::SelectStuffButton(const std::string& id) {
  if (ButtonItem* b = Lookup(btnStuff, id, true)) b->Select();
}

void UIManager::UnselectStuffButton(const std::string& id) {
  if (ButtonItem* b = Lookup(btnStuff, id, true)) b->UnSelect();
}

// swapCount numbers the swaps from 1: the first report carries 1.
void UIManager::InvokeWeaponChangeLog(const std::string& oldId, const std::string& newId) {
  float now = Time::realtimeSinceStartup();
  // Whole seconds since the last report, or since Start for the first one, cut and not rounded:
  // 12.9 s is sent as 12.
  int duration = static_cast<int>(now - startTime);
  if (TrackingManager* t = tracking.Get()) t->LogWeaponChange_AppLovin.Invoke(oldId, newId, swapCount, duration);
  // The count and the start time move on even when there is no tracker to report to.
  ++swapCount;
  startTime = now;
}

void UIManager::OnButtonSwitchStuff(const std::string& id) {
  PlayClick();
  // Set before the lock is looked at, because the ad trigger reads it through AdsReportItemId and
  // a locked item's ad has to be reported under that item.
  idSwap = id;
  StuffManager* registry = stuffManager.Get();
  if (!registry) return;
  AdsTriggerManager* trigger = adsTriggerManager.Get();
  if (IsOpen(dataManager ? dataManager->GetStuffData(id) : nullptr)) {
    // Copied now for the ad callback below, since after ChangeStuff the registry no longer answers
    // with the old id.
    std::string oldId = registry->CurrentStuffId();
    UnselectStuffButton(registry->CurrentStuffId());
    // When an interstitial is due and the trigger is not waiting for input, the report is left to
    // the callback below. Otherwise it is made here, before ChangeStuff, because it reads the old
    // id from the registry.
    if (!trigger || !trigger->SwapInterstitialDue() || trigger->waitingForInput)
      InvokeWeaponChangeLog(registry->CurrentStuffId(), id);
    registry->ChangeStuff(id);
    // The registry is asked again rather than trusting id, so the lit button matches the item
    // really in use.
    SelectStuffButton(registry->CurrentStuffId());
    if (trigger) {
      Ref<UIManager> self = this;
      trigger->ShowInterstitialAdsWhenSwap([self, oldId, id] {
        if (UIManager* ui = self.Get()) ui->InvokeWeaponChangeLog(oldId, id);
      });
    }
    return;
  }
  if (!trigger) return;
  Ref<UIManager> self = this;
  trigger->ShowRewardedAds(
      [self, id] {
        UIManager* ui = self.Get();
        if (!ui || !ui->dataManager) return;
        ui->dataManager->WatchAdsStuff(id);
        // Read after the view is counted, so that the repaint and the open test see the new
        // progress. While more ads are needed, only the button changes.
        GameItemData* entry = ui->dataManager->GetStuffData(id);
        // FindStuffButton has no fallback: an id without a button repaints nothing rather than the
        // first button in the bar.
        Refresh(ui->FindStuffButton(id), entry);
        if (!IsOpen(entry)) return;
        ui->CelebrateUnlock(ui->FindStuffButton(id), true);
        StuffManager* sm = ui->stuffManager.Get();
        if (!sm) return;
        ui->UnselectStuffButton(sm->CurrentStuffId());
        // No swap is reported when the item just opened is already in use. As above, the report
        // and the unselecting must come before ChangeStuff.
        if (id != sm->CurrentStuffId()) ui->InvokeWeaponChangeLog(sm->CurrentStuffId(), id);
        sm->ChangeStuff(id);
        ui->SelectStuffButton(sm->CurrentStuffId());
      },
      nullptr, PLACEMENT_WEAPON_UNLOCK);
}

std::string UIManager::CurrentRoomId() const {
  PlonkoRoom* room = plonkoRoom.Get();
  return room ? room->CurrentRoomId() : std::string();
}

std::string UIManager::CurrentSkinId() const {
  PlonkoController* p = plonko.Get();
  BodyPart* body = p ? p->Body() : nullptr;
  return body ? body->CurrentSkinId() : std::string();
}

void UIManager::SwitchRoom(const std::string& id) {
  // The old button is found through the current id, so it is put out before the change and the new
  // one lit after it.
  if (ButtonItem* b = Lookup(btnRoom, CurrentRoomId(), true)) b->UnSelect();
  if (PlonkoRoom* room = plonkoRoom.Get()) room->ChangeRoom(id);
  if (ButtonItem* b = Lookup(btnRoom, CurrentRoomId(), true)) b->Select();
  Resume();
}

void UIManager::SwitchSkin(const std::string& id) {
  if (ButtonItem* b = Lookup(btnSkin, CurrentSkinId(), true)) b->UnSelect();
  if (PlonkoController* p = plonko.Get()) p->ChangeBodySkin(id);
  if (ButtonItem* b = Lookup(btnSkin, CurrentSkinId(), true)) b->Select();
  // Has to follow the change, since the card is drawn from the skin in use.
  RefreshDeathCard();
  Resume();
}

void UIManager::OnButtonSwitchRoom(const std::string& id) { OnSettingsEntry(DataList::RoomSkins, id); }

void UIManager::OnButtonSwitchSkin(const std::string& id) { OnSettingsEntry(DataList::PlonkoSkins, id); }

// Rooms and skins unlock the same way: switch at once when open, else watch an ad that
// counts towards the entry and switch when that opens it.
void UIManager::OnSettingsEntry(DataList list, const std::string& id) {
  PlayClick();
  // This helper and the next are copied into the ad callback, which may run after the screen has
  // gone. They therefore capture only the list and take the data manager and the screen as
  // arguments.
  auto entryOf = [list](DataManager* dm, const std::string& key) -> GameItemData* {
    if (!dm) return nullptr;
    return list == DataList::RoomSkins ? dm->GetRoomSkinData(key) : dm->GetPlonkoSkinData(key);
  };
  auto switchTo = [list](UIManager* ui, const std::string& key) {
    if (list == DataList::RoomSkins)
      ui->SwitchRoom(key);
    else
      ui->SwitchSkin(key);
  };
  if (IsOpen(entryOf(dataManager, id))) {
    switchTo(this, id);
    return;
  }
  AdsTriggerManager* trigger = adsTriggerManager.Get();
  if (!trigger) return;
  Ref<UIManager> self = this;
  trigger->ShowRewardedAds(
      [self, id, list, entryOf, switchTo] {
        UIManager* ui = self.Get();
        if (!ui || !ui->dataManager) return;
        if (list == DataList::RoomSkins)
          ui->dataManager->WatchAdsRoomSkin(id);
        else
          ui->dataManager->WatchAdsPlonkoSkin(id);
        GameItemData* entry = entryOf(ui->dataManager, id);
        ButtonItem* button = Lookup(list == DataList::RoomSkins ? ui->btnRoom : ui->btnSkin, id, true);
        Refresh(button, entry);
        // Both branches close the panel and restart time: SwitchRoom and SwitchSkin end in Resume,
        // so only the branch that does not switch calls it itself.
        if (IsOpen(entry)) {
          ui->CelebrateUnlock(button, false);
          switchTo(ui, id);
        }
        else
          ui->Resume();
      },
      nullptr, "");
}

bool UIManager::Paused() const {
  // Read off the panel itself, so there is no separate flag to keep in step with it.
  GameObject* panel = panelSetting.Get();
  return panel && panel->ActiveSelf();
}

bool UIManager::DeathCanvasShown() const {
  GameObject* canvas = plonkoDieCanvas.Get();
  return canvas && canvas->ActiveSelf();
}

void UIManager::OnButtonSetting() {
  PlayClick();
  // Opening it again while it is up must not make the paused scale the one to restore.
  if (!Paused()) timeScale = Time::timeScale;
  if (GameObject* panel = panelSetting.Get()) panel->SetActive(true);
  // Must come after the scale is saved above; read later, the saved value would be 0 and Resume
  // would leave the game stopped.
  Time::timeScale = 0;
}

void UIManager::OnButtonResume() {
  PlayClick();
  Resume();
}

// May also run with the panel closed; the game then gets the scale saved last, or the initial 1 if
// the settings were never opened.
void UIManager::Resume() {
  if (GameObject* panel = panelSetting.Get()) panel->SetActive(false);
  Time::timeScale = timeScale;
}

void UIManager::EnableAudio(bool flag) {
  // The two use different scales: on is 1 for the audio manager but 0 for the mixer, whose off is
  // -80, as in decibels.
  if (SimpleAudioManager* a = audioManager.Get()) a->baseVolume = flag ? 1.0f : 0.0f;
  if (masterMixer) masterMixer->SetFloat("MasterVolume", flag ? 0.0f : -80.0f);
}

void UIManager::ShowPlonkoDieCanvas() {
  // Redrawn before it is shown, so a skin changed by some way other than SwitchSkin appears on it
  // too.
  RefreshDeathCard();
  if (GameObject* canvas = plonkoDieCanvas.Get()) canvas->SetActive(true);
}

void UIManager::CelebrateUnlock(ButtonItem* button, bool onBar) {
  if (SimpleAudioManager* a = audioManager.Get(); a && audioUnlock) a->PlayerAudio(audioUnlock);
  if (button) {
    Transform* t = button->transform();
    // A punch still running is stopped and the scale put back to one first; otherwise the new
    // punch would start from a half-swollen button and could leave it at the wrong size.
    Tweens::KillTarget(t);
    t->SetLocalScale(Vector3::one());
    // A room or skin can open while the settings panel holds time at 0, so the punch must not
    // depend on scaled time.
    Tweens::ScalePunch(t, {0.25f, 0.25f, 0}, 0.5f, 6).WithUnscaledTime();
  }
  ParticleEffectManager* fx = effects.Get();
  Camera* cam = Camera::Main();
  // The sound and the pop are already under way; a missing effect manager or camera costs only the
  // confetti.
  if (!fx || !cam) return;
  // The distance from the camera to the plane z = 0, where the room is: a camera at z = -10 gives
  // 10.
  const float z = -cam->transform()->Position().z;
  Vector3 from = cam->ViewportToWorldPoint({0.5f, 0.45f, z});
  // The bar is drawn over the room, so the burst starts at the bar's top edge above the
  // button and flies up into the room.
  if (onBar && button)
    if (auto* rt = button->GetComponent<RectTransform>()) {
      Rect r = rt->GetScreenRect();
      // A fifth of the button's height above its top: with the top at 150 and a height of 100, the
      // burst starts at y = 170.
      from = cam->ScreenToWorldPoint({r.center().x, r.yMax() + r.height * 0.2f, z});
    }
  fx->PlayConfettiEffect({from.x, from.y, 0});
}

void UIManager::RefreshDeathCard() {
  const std::string skin = CurrentSkinId();
  const std::vector<SkinDef>& defs = SkinDefs();
  auto def = std::find_if(defs.begin(), defs.end(), [&](const SkinDef& d) { return d.id == skin; });
  // A skin that is not in the table leaves the card as it was.
  if (def == defs.end()) return;
  if (Image* head = deathCardHead.Get()) head->sprite = def->folder + "head.svg";
  Image* hat = deathCardHat.Get();
  if (!hat) return;
  const bool helmet = def->armor && !def->hatPath.empty();
  // Switched off as well as on, so the helmet of the skin worn before does not stay on the card.
  hat->gameObject()->SetActive(helmet);
  if (!helmet) return;
  // The hat's art is placed on the head's as the character wears it: its pivot on the
  // head point, both at the same pixels per unit.
  auto* headRt = deathCardHead->GetComponent<RectTransform>();
  auto* hatRt = hat->GetComponent<RectTransform>();
  const float perPx = headRt->sizeDelta.x / 180.0f;  // canvas pixels per head art pixel
  std::shared_ptr<Sprite> art = Sprite::Load(def->hatPath, def->hatPivot);
  // With the head drawn 90 wide, perPx is 0.5, so the 140 by 120 used when the art does not load
  // becomes 70 by 60.
  hatRt->sizeDelta = (art ? art->SourceSize() : Vector2(140, 120)) * perPx;
  hatRt->pivot = def->hatPivot;
  // One unit of hatHeadPoint is 100 art pixels: at perPx 0.5 the point (0.2, 0.5) lands at (10,
  // 25). The pivot set above is what comes to lie there.
  hatRt->anchoredPosition = def->hatHeadPoint * 100.0f * perPx;
  hat->sprite = def->hatPath;
}

void UIManager::ShowNoAdsPanel() {
  // Unlike the settings panel, this one does not stop time.
  if (GameObject* panel = noAdsPanel.Get()) panel->SetActive(true);
}

ItemPanel* UIManager::FindPanel(const std::string& name) const {
  // Uses find because operator[] would add an empty entry for an unknown name.
  auto it = itemPanels.find(name);
  return it == itemPanels.end() ? nullptr : it->second.Get();
}

void UIManager::ShowDragonUI(Stuff* dragon) {
  if (ItemPanel* p = uIDragon.Get()) p->Show(dragon);
}

void UIManager::HideDragonUI() {
  if (ItemPanel* p = uIDragon.Get()) p->Hide();
}

void UIManager::ShowOrbitalKineticUI() {
  // Unlike the dragon's panel, this one is shown without an item.
  if (ItemPanel* p = uIOrbitalKinetic.Get()) p->Show(nullptr);
}

void UIManager::HideOrbitalKineticUI() {
  if (ItemPanel* p = uIOrbitalKinetic.Get()) p->Hide();
}

bool UIManager::ShowVodooUI(Stuff* doll, bool isHeart) {
  ItemPanel* panel = uIVodooDoll.Get();
  if (!panel) return false;
  // One panel serves both targets, told apart by the number: 1 for the heart, 0 for the brain.
  panel->ShowAs(doll, isHeart ? 1 : 0);
  return true;
}

void UIManager::OnButtonRevive() {
  PlayClick();
  // Hidden here as well as in the revival listener, so the canvas closes even when there is no
  // character to bring back.
  if (GameObject* canvas = plonkoDieCanvas.Get()) canvas->SetActive(false);
  if (PlonkoController* p = plonko.Get()) p->Reincarnate();
}

void UIManager::OnButtonCloseNoAds() {
  PlayClick();
  if (GameObject* panel = noAdsPanel.Get()) panel->SetActive(false);
}

}  // namespace Thumperoo
