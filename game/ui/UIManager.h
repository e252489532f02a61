#pragma once
// The controller of the game scene's screen layer: the tabbed item bar, the room and
// skin buttons of the settings panel, the settings (pause) panel with the audio switch,
// the death canvas with its revive control and the panel shown when no ad is available.
// A tap on an unlocked button switches to its entry at once; a locked one asks for a
// rewarded ad and counts it towards the unlock. It also hosts the panels items open
// (IItemPanelHost): the item families build them, this shows and hides them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/services/Container.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdsScreen.h"
#include "game/frame/DataManager.h"
#include "game/frame/GameData.h"
#include "game/items/framework/ItemPanel.h"
#include "game/items/framework/StuffCatalog.h"

namespace Thumperoo {

class AdsTriggerManager;
class AppLovinAds;
class ButtonItem;
class DataManager;
class FirebaseManager;
class PlonkoController;
class PlonkoRoom;
class ParticleEffectManager;
class SimpleAudioManager;
class StuffManager;
class TabGroup;
class TrackingManager;

// What the settings panel offers: a room or a skin with its button icon.
struct ChoiceEntry {
  std::string id;
  std::string icon;
};

class UIManager : public Engine::MonoBehaviour,
                  public Engine::IInjectable,
                  public IAdsScreen,
                  public IItemPanelHost {
 public:
  static inline Engine::Ref<UIManager> Instance;
  // The item button tapped last, locked or not; the ad trigger names it in reports.
  static inline std::string idSwap;

  static constexpr const char* TAG_STUFF = "ButtonStuff";
  static constexpr const char* TAG_ROOM = "ButtonRoom";
  static constexpr const char* TAG_SKIN = "ButtonSkin";
  static constexpr const char* PLACEMENT_WEAPON_UNLOCK = "WeaponUnlock";

  // The bar's pages, one per tab of the item table in its order; the four tabs the bar
  // was drawn for are also reachable by name.
  std::vector<Engine::Ref<Engine::ScrollView>> pages;
  std::vector<std::string> tabNames;
  Engine::Ref<Engine::ScrollView> _scrollViewGun, _scrollViewCold, _scrollViewStuff, _scrollViewBoom;
  Engine::Ref<Engine::GameObject> panelSetting;
  Engine::Ref<PlonkoRoom> plonkoRoom;
  Engine::Ref<StuffManager> stuffManager;
  std::shared_ptr<Engine::AudioClip> audioBtnClick;
  Engine::Ref<AdsTriggerManager> adsTriggerManager;
  Engine::Ref<Engine::GameObject> plonkoDieCanvas;
  float plonkoDieCanvasDelay = 0.5f;
  float plonkoInstantDieCanvasDelay = 2;
  Engine::Ref<Engine::GameObject> noAdsPanel;
  // The panels the item families registered, built hidden on the canvas, by name; the
  // dragon's, the orbital platform's and the voodoo doll's are also held under their own.
  std::map<std::string, Engine::Ref<ItemPanel>> itemPanels;
  Engine::Ref<ItemPanel> uIDragon, uIOrbitalKinetic, uIVodooDoll;
  std::shared_ptr<Engine::AudioMixerGroup> masterMixer;

  Engine::Ref<PlonkoController> plonko;
  Engine::Ref<SimpleAudioManager> audioManager;
  DataManager* dataManager = nullptr;
  Engine::Ref<TrackingManager> tracking;
  Engine::Ref<AppLovinAds> ads;
  Engine::Ref<FirebaseManager> fb;
  Engine::Ref<ParticleEffectManager> effects;
  // Played when an ad-locked entry opens.
  std::shared_ptr<Engine::AudioClip> audioUnlock;

  std::vector<Engine::Ref<ButtonItem>> btnRoom, btnSkin, btnStuff;
  float timeScale = 1;
  float startTime = 0;
  int32_t swapCount = 1;

  // Set when built: the tab strip, the controls the script commands tap.
  Engine::Ref<TabGroup> tabGroup;
  Engine::Ref<Engine::Button> settingButton, resumeButton, reviveButton, noAdsCloseButton;
  Engine::Ref<Engine::Toggle> audioToggle;
  // The death card's head, and the helmet over it for an armoured skin.
  Engine::Ref<Engine::Image> deathCardHead, deathCardHat;

  void Inject(Engine::Container& c) override;

  void OnButtonSwitchStuff(const std::string& id);
  void OnButtonSwitchRoom(const std::string& id);
  void OnButtonSwitchSkin(const std::string& id);
  void OnButtonSetting();
  void OnButtonResume();
  void Resume();
  void EnableAudio(bool flag);
  void ShowPlonkoDieCanvas();
  void ShowNoAdsPanel() override;
  std::string AdsReportItemId() const override { return idSwap; }
  ItemPanel* FindPanel(const std::string& name) const override;
  void ShowDragonUI(Stuff* dragon) override;
  void HideDragonUI() override;
  void ShowOrbitalKineticUI() override;
  void HideOrbitalKineticUI() override;
  // Shows the voodoo kill panel for the doll, on the heart or the brain; false when the
  // screen has none.
  bool ShowVodooUI(Stuff* doll, bool isHeart) override;
  // The death canvas's revive control: brings the character back and hides the canvas.
  void OnButtonRevive();
  void OnButtonCloseNoAds();

  bool Paused() const;
  bool DeathCanvasShown() const;
  // The item button of that id (no fallback), and the tab page it sits on.
  ButtonItem* FindStuffButton(const std::string& id) const;
  // The page of a tab, by name or by place in the strip; null for none.
  Engine::ScrollView* ScrollViewOf(const std::string& tab) const;
  Engine::ScrollView* ScrollViewAt(int tabIndex) const;
  // The place in the strip of the tab whose page holds the button, or -1.
  int TabIndexOf(const ButtonItem* button) const;

  // The whole screen layer: a bar page per tab (in the tabs' order) with the items'
  // buttons in order, the items' panels, the settings panel with the rooms and skins,
  // the death canvas and the no-ads panel. An item on a tab the strip does not have is reported and left out.
  static UIManager* Build(const std::vector<StuffEntry>& items, const std::vector<ItemTab>& tabs,
                          const std::vector<ChoiceEntry>& rooms, const std::vector<ChoiceEntry>& skins);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PlayClick();
  void RefreshButtons();
  void InvokeWeaponChangeLog(const std::string& oldId, const std::string& newId);
  void SelectStuffButton(const std::string& id);
  void UnselectStuffButton(const std::string& id);
  void SwitchRoom(const std::string& id);
  void OnSettingsEntry(DataList list, const std::string& id);
  void SwitchSkin(const std::string& id);
  std::string CurrentRoomId() const;
  std::string CurrentSkinId() const;
  Engine::Routine ShowDieCanvasAfter(float seconds);
  // The death card shows the skin being worn.
  void RefreshDeathCard();
  // An entry just opened by the ads watched for it: its button pops, confetti bursts up
  // from it (from the room's middle for a room or skin, whose panel closes) and the
  // unlock jingle plays.
  void CelebrateUnlock(ButtonItem* button, bool onBar);

  int _dieListener = 0;
  int _reincarnateListener = 0;
  int _revived = 0;  // revivals so far: a death card still waiting for its delay is dropped
  Engine::Ref<PlonkoController> _listenedTo;
};

}  // namespace Thumperoo
