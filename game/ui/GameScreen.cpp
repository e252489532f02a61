// The game scene's screen layer, laid out on the 1920x1080 reference canvas: the item
// bar along the bottom with its tab strip, the settings button in the top-right
// corner, and the settings panel, the death canvas and the no-ads panel, each hidden
// until asked for.
//
// Layers, bottom to top (drawing order is input order: a tap goes to the topmost control
// under it, and a panel's full-screen dim keeps taps from everything below it):
//   death dim      shown with the death card; under the bar, so the bar and its tabs
//                  stay live and look it
//   item bar, gear
//   death card     over the bar, so a banner raising the bar never covers it
//   item panels    the panels items open (the voodoo kill panel), full screen over the
//                  bar and the card, under the settings panel that pauses them
//   settings panel pauses the game; over the death card, so its rows take taps and the
//                  card's revive waits under it
//   ad cards       the no-ads panel and the ad stand-in's cards, over everything
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Ui.h"
#include "game/character/KOScreen.h"
#include "game/items/framework/ItemPanel.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/ui/ButtonItem.h"
#include "game/ui/PaddingBannerHeight.h"
#include "game/ui/ScrollHint.h"
#include "game/ui/Tab.h"
#include "game/ui/BarShelf.h"
#include "game/ui/UIManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr const char* kUi = "art/ui/";
const Color kInk = Color::FromHex("#2b2233");

std::string Art(const char* name) { return std::string(kUi) + name + ".svg"; }

RectTransform* Node(Transform* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 pos, Vector2 size) {
  auto* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

RectTransform* Centered(Transform* parent, const std::string& name, Vector2 pos, Vector2 size) {
  return Node(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

RectTransform* Filling(Transform* parent, const std::string& name) {
  auto* rt = Node(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  return rt;
}

Image* AddImage(RectTransform* rt, const std::string& sprite, bool hits = true) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->sprite = sprite;
  img->raycastTarget = hits;
  return img;
}

Text* AddText(RectTransform* rt, const std::string& text, float size, Color color, bool bold = true) {
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  return t;
}

Button* AddButton(RectTransform* rt, const std::string& sprite, float pressedScale = 0.9f) {
  AddImage(rt, sprite);
  auto* b = rt->gameObject()->AddComponent<Button>();
  b->pressedScale = pressedScale;
  return b;
}

// A button of the bar or the panel: background, icon, selection border and lock tag
// with the count of ads still needed, all scaled from the 180 px art.
ButtonItem* ChoiceButton(Transform* parent, const std::string& id, const std::string& icon, const char* tag,
                         float size) {
  const float k = size / 180.0f;
  auto* rt = Centered(parent, id, {}, {size, size});
  rt->gameObject()->tag = tag;
  auto* bg = AddImage(rt, Art("item_button"));
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->pressedScale = 0.9f;
  button->pressedColor = Color(0.85f, 0.85f, 0.85f, 1);

  auto* iconRt = Centered(rt->transform(), "Icon", {}, {140 * k, 140 * k});
  auto* iconImg = AddImage(iconRt, icon, false);
  iconImg->preserveAspect = true;

  auto* borderRt = Filling(rt->transform(), "Border");
  auto* border = AddImage(borderRt, Art("item_button_selected"), false);
  border->SetEnabled(false);

  auto* tagRt = Node(rt->transform(), "LockTag", {1, 1}, {1, 1}, {1, 1}, {14 * k, 12 * k}, {110 * k, 56 * k});
  AddImage(tagRt, Art("lock_tag"), false);
  // The tag's number sits in its right half, around (22, 1) px from its centre.
  auto* countRt = Centered(tagRt->transform(), "Count", {24 * k, 1 * k}, {52 * k, 48 * k});
  Text* count = AddText(countRt, "0", 36 * k, Color::white());
  tagRt->gameObject()->SetActive(false);

  auto* item = rt->gameObject()->AddComponent<ButtonItem>();
  item->id = id;
  item->imgTag = tagRt->gameObject();
  item->imgBorder = border;
  item->imgBackground = bg;
  item->sprNormal = Art("item_button");
  item->sprAds = Art("item_button_ads");
  item->sprNormalSelected = Art("item_button_selected");
  item->sprAdsSelected = Art("item_button_ads_selected");
  item->adsCountText = count;
  item->button = button;
  return item;
}

// A horizontally scrolling row: the viewport is `rt`, the content a row laid out left
// to right that grows with its buttons.
ScrollView* ScrollingRow(RectTransform* rt, float spacing, float padding) {
  auto* content = Node(rt->transform(), "Content", {0, 0}, {0, 1}, {0, 0.5f}, {}, {0, 0});
  auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = spacing;
  row->padding.left = padding;
  row->padding.right = padding;
  row->childAlignment = VerticalAlign::Middle;
  // An invisible backing, so a drag that starts between buttons still scrolls.
  auto* backing = AddImage(rt, "", true);
  backing->color = Color(0, 0, 0, 0);
  auto* view = rt->gameObject()->AddComponent<ScrollView>();
  view->content = content;
  view->horizontal = true;
  view->vertical = false;
  view->movementType = ScrollMovement::Elastic;
  return view;
}

// Shows another object while this one is shown: the death card brings its dim, which lies
// below the bar so the bar and its tabs stay live and look it.
class ShowsAlong : public Behaviour {
 public:
  Ref<GameObject> other;

 protected:
  void OnEnable() override {
    if (GameObject* g = other.Get()) g->SetActive(true);
  }
  void OnDisable() override {
    if (GameObject* g = other.Get()) g->SetActive(false);
  }
};

RectTransform* Dimmer(Transform* parent, const std::string& name, float alpha, bool blocks) {
  auto* rt = Filling(parent, name);
  auto* dim = AddImage(rt, "", blocks);
  dim->color = Color(0.08f, 0.05f, 0.14f, alpha);
  return rt;
}

void BuildBar(UIManager* ui, Transform* canvas, const std::vector<StuffEntry>& items,
              const std::vector<ItemTab>& tabList) {
  // The bar hangs from the top of its area, which grows by the banner's height while a
  // banner is up, so the bar rides above the banner.
  auto* area = Node(canvas, "ItemBarArea", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200});
  area->gameObject()->AddComponent<PaddingBannerHeight>();
  // Under the raised bar the banner lies on the bar's own colour, not on the room's floor.
  auto* bed = Filling(area->transform(), "BannerBed");
  bed->Stretch({0, -8}, {0, 100});
  AddImage(bed, "")->color = Color::FromHex("#3b2a6e");
  auto* bar = Node(area->transform(), "ItemBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
  // The background reaches a little below the bar's bottom, so no rounding of the bar's
  // height ever leaves a row of the room showing under it at the screen's edge.
  auto* background = Filling(bar->transform(), "Background");
  background->Stretch({0, -8}, {0, 0});
  AddImage(background, Art("bar_background"));

  auto* groupRt = Filling(bar->transform(), "TabGroup");
  // The group's first child holds the pages, its second the tabs.
  auto* pages = Filling(groupRt->transform(), "Pages");
  pages->Stretch({44, 12}, {44, 16});
  auto* tabs = Node(groupRt->transform(), "Tabs", {0, 1}, {0, 1}, {0, 0}, {56, -18}, {0, 96});
  auto* tabRow = tabs->gameObject()->AddComponent<HorizontalLayoutGroup>();
  tabRow->spacing = 12;
  tabRow->childWidth = 210;
  tabRow->childHeight = 96;
  // What falls onto the bar or its tabs rests on them instead of behind them.
  auto* shelf = bar->gameObject()->AddComponent<BarShelf>();
  shelf->rects = {bar, tabs};

  for (const ItemTab& tab : tabList) {
    auto* page = Filling(pages->transform(), "Page_" + tab.name);
    ScrollView* view = ScrollingRow(page, 22, 8);
    ui->pages.emplace_back(view);
    ui->tabNames.push_back(tab.name);

    auto* tabRt = Centered(tabs->transform(), "Tab_" + tab.name, {}, {210, 96});
    auto* hit = AddImage(tabRt, "", true);
    hit->color = Color(1, 1, 1, 0);
    auto* off = Filling(tabRt->transform(), "Idle");
    AddImage(off, Art("tab_button"), false);
    auto* on = Filling(tabRt->transform(), "Selected");
    AddImage(on, Art("tab_button_selected"), false);
    on->gameObject()->SetActive(false);
    auto* icon = Centered(tabRt->transform(), "Icon", {0, 4}, {76, 76});
    AddImage(icon, tab.icon, false)->preserveAspect = true;
    auto* t = tabRt->gameObject()->AddComponent<Tab>();
    t->type = TabTransitionType::Sprite;
    t->tabName = tab.name;
    t->activeTab = on->gameObject();
    t->inactiveTab = off->gameObject();
    t->clickSFX = AudioClip::Load("sounds/ui/tab.ogg");
  }
  ui->_scrollViewGun = ui->ScrollViewOf("gun");
  ui->_scrollViewCold = ui->ScrollViewOf("cold");
  ui->_scrollViewStuff = ui->ScrollViewOf("stuff");
  ui->_scrollViewBoom = ui->ScrollViewOf("boom");
  ui->tabGroup = groupRt->gameObject()->AddComponent<TabGroup>();

  for (const StuffEntry& e : items) {
    ScrollView* view = ui->ScrollViewOf(e.tab);
    if (!view) {
      Debug::LogError("item ", e.id, ": the bar has no tab \"", e.tab, "\"; it gets no button");
      continue;
    }
    ChoiceButton(view->content->transform(), e.id, e.icon, UIManager::TAG_STUFF, 146);
  }
}

// A row of the settings panel: all eight rooms or skins fit it side by side; if a build
// has more, arrows at its ends show that it scrolls. The row is tall enough, and padded
// enough at its ends, that the buttons' lock tags are never clipped.
constexpr float kPanelRowWidth = 1260, kPanelRowHeight = 176;

RectTransform* PanelRow(Transform* panel, const char* title, float y, const std::vector<ChoiceEntry>& entries,
                        const char* tag) {
  auto* label = Node(panel, std::string(title) + "Label", {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                     {(1400 - kPanelRowWidth) / 2 + 8, y + 112}, {400, 44});
  Text* text = AddText(label, title, 34, kInk);
  text->alignment = UiTextAlign::Left;
  auto* rowRt = Centered(panel, std::string(title) + "Row", {0, y}, {kPanelRowWidth, kPanelRowHeight});
  ScrollView* view = ScrollingRow(rowRt, 16, 30);
  for (const ChoiceEntry& e : entries) ChoiceButton(view->content->transform(), e.id, e.icon, tag, 136);
  ScrollHint::AddTo(view, {44, 70});
  return rowRt;
}

void BuildSettings(UIManager* ui, Transform* canvas, const std::vector<ChoiceEntry>& rooms,
                   const std::vector<ChoiceEntry>& skins) {
  Ref<UIManager> self = ui;
  auto* settingRt = Node(canvas, "SettingsButton", {1, 1}, {1, 1}, {1, 1}, {-28, -28}, {120, 120});
  ui->settingButton = AddButton(settingRt, Art("settings_button"));
  ui->settingButton->OnClick.AddListener([self] {
    if (UIManager* m = self.Get()) m->OnButtonSetting();
  });

  auto* root = Dimmer(canvas, "SettingsPanel", 0.6f, true);
  auto* panel = Centered(root->transform(), "Panel", {0, 0}, {1400, 720});
  AddImage(panel, Art("panel_background"));
  auto* title = Centered(panel->transform(), "Title", {0, 292}, {600, 70});
  AddText(title, "Paused", 56, kInk);
  PanelRow(panel->transform(), "Rooms", 100, rooms, UIManager::TAG_ROOM);
  PanelRow(panel->transform(), "Skins", -116, skins, UIManager::TAG_SKIN);

  auto* close = Centered(panel->transform(), "Close", {655, 315}, {100, 100});
  AddButton(close, Art("button_close"))->OnClick.AddListener([self] {
    if (UIManager* m = self.Get()) m->OnButtonResume();
  });

  auto* sound = Centered(panel->transform(), "Sound", {-200, -280}, {120, 120});
  auto* offImg = AddImage(sound, Art("toggle_sound_off"));
  auto* onRt = Filling(sound->transform(), "On");
  auto* onImg = AddImage(onRt, Art("toggle_sound_on"), false);
  auto* toggle = sound->gameObject()->AddComponent<Toggle>();
  toggle->targetGraphic = offImg;
  toggle->graphic = onImg;
  toggle->pressedScale = 0.9f;
  toggle->SetIsOnWithoutNotify(true);
  toggle->OnValueChanged.AddListener([self](bool on) {
    if (UIManager* m = self.Get()) m->EnableAudio(on);
  });
  ui->audioToggle = toggle;

  auto* resume = Centered(panel->transform(), "Resume", {90, -280}, {300, 120});
  ui->resumeButton = AddButton(resume, Art("button_resume"));
  ui->resumeButton->OnClick.AddListener([self] {
    if (UIManager* m = self.Get()) m->OnButtonResume();
  });
  root->gameObject()->SetActive(false);
  ui->panelSetting = root->gameObject();
}

// The death canvas's dim; built before the bar, so the bar is drawn over it.
GameObject* BuildDeathDim(Transform* canvas) {
  auto* dim = Dimmer(canvas, "DeathDim", 0.35f, false);
  dim->gameObject()->SetActive(false);
  return dim->gameObject();
}

void BuildDeathCanvas(UIManager* ui, Transform* canvas, GameObject* dim) {
  Ref<UIManager> self = ui;
  // The card leaves the room visible around it and does not block the game behind the dim;
  // it is drawn over the bar, so a banner raising the bar never covers it.
  auto* root = Filling(canvas, "DeathCanvas");
  root->gameObject()->AddComponent<ShowsAlong>()->other = dim;
  // Card art pixels to canvas pixels; the card covers the hanging character from above
  // its head to below its feet, so nothing of it dangles out.
  constexpr float k = 0.78f;
  auto* card = Centered(root->transform(), "Card", {0, 20}, {1000 * k, 700 * k});
  AddImage(card, Art("death_canvas"));
  // The knocked-out head is the skin being worn, drawn 1.9 times its art size under the
  // circling stars; the face and the knight's helmet go over it.
  constexpr float kHead = 180 * 1.9f * k;
  auto* head = Centered(card->transform(), "Head", {0, 50 * k}, {kHead, kHead});
  ui->deathCardHead = AddImage(head, "art/character/default/head.svg", false);
  auto* face = Filling(head->transform(), "Face");
  AddImage(face, "art/character/default/face_ko.svg", false);
  auto* hat = Centered(head->transform(), "Hat", {}, {kHead, kHead});
  ui->deathCardHat = AddImage(hat, "", false);
  hat->gameObject()->SetActive(false);
  // The button sits below the chin.
  auto* revive = Centered(card->transform(), "Revive", {0, -210 * k}, {150, 150});
  ui->reviveButton = AddButton(revive, Art("button_revive"));
  ui->reviveButton->OnClick.AddListener([self] {
    if (UIManager* m = self.Get()) m->OnButtonRevive();
  });
  // A slow heartbeat draws the eye to the one thing to do.
  Tweens::Scale(revive->transform(), 1.08f, 0.55f).WithEase(Ease::InOutSine).WithLoops(-1, LoopMode::PingPong);
  // The card's own controller: the jingle once it shows, the golden character put away
  // when it closes. It wakes with the card's first showing, when the character exists.
  root->gameObject()->AddComponent<KOScreen>();
  root->gameObject()->SetActive(false);
  ui->plonkoDieCanvas = root->gameObject();
}

void BuildNoAdsPanel(UIManager* ui, Transform* canvas) {
  Ref<UIManager> self = ui;
  auto* root = Dimmer(canvas, "NoAdsPanel", 0.6f, true);
  auto* card = Centered(root->transform(), "Card", {0, 0}, {800, 560});
  AddImage(card, Art("no_ads_panel"));
  auto* line = Centered(card->transform(), "Message", {0, -150}, {680, 70});
  AddText(line, "No video right now", 46, kInk);
  auto* hint = Centered(card->transform(), "Hint", {0, -212}, {680, 50});
  AddText(hint, "Check your connection and try again", 30, Color::FromHex("#6b5a8e"), false);
  auto* close = Centered(card->transform(), "Close", {360, 240}, {100, 100});
  ui->noAdsCloseButton = AddButton(close, Art("button_close"));
  ui->noAdsCloseButton->OnClick.AddListener([self] {
    if (UIManager* m = self.Get()) m->OnButtonCloseNoAds();
  });
  root->gameObject()->SetActive(false);
  ui->noAdsPanel = root->gameObject();
}

// Every panel an item family registered, hidden until its item asks for it. They lie
// over the room and the bar, under the death card and the settings panel.
void BuildItemPanels(UIManager* ui, Transform* canvas) {
  for (const auto& [name, build] : ItemRegistry::Instance().Panels()) {
    ItemPanel* panel = build(canvas);
    if (!panel) {
      Debug::LogError("item panel ", name, " was not built");
      continue;
    }
    panel->gameObject()->SetActive(false);
    ui->itemPanels[name] = panel;
  }
  ui->uIDragon = ui->FindPanel("UIDragon");
  ui->uIOrbitalKinetic = ui->FindPanel("UIOrbitalKinetic");
  ui->uIVodooDoll = ui->FindPanel("UIVodooDoll");
}

}  // namespace

UIManager* UIManager::Build(const std::vector<StuffEntry>& items, const std::vector<ItemTab>& tabs,
                            const std::vector<ChoiceEntry>& rooms, const std::vector<ChoiceEntry>& skins) {
  ObjectBuildScope scope;  // the manager wakes once its whole tree is there
  auto* root = GameObject::Create("GameCanvas");
  root->AddComponent<Canvas>()->sortingOrder = 10;
  auto* ui = root->AddComponent<UIManager>();
  ui->audioBtnClick = AudioClip::Load("sounds/ui/click.ogg");
  ui->audioUnlock = AudioClip::Load("sounds/ui/unlock.ogg");
  GameObject* dim = BuildDeathDim(root->transform());
  BuildBar(ui, root->transform(), items, tabs);
  BuildItemPanels(ui, root->transform());
  BuildDeathCanvas(ui, root->transform(), dim);
  BuildSettings(ui, root->transform(), rooms, skins);
  BuildNoAdsPanel(ui, root->transform());
  return ui;
}

}  // namespace Thumperoo
