// The gallery's panel of real toolkit widgets: a button that counts its clicks, a
// toggle, a bar that fills and empties, and a scroll strip of item icons.
#include "app/Gallery.h"
#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// One value between 0 and 1 drives both the fill and the number, so they cannot disagree. It
// follows unscaled time and so keeps moving when the game's time is slowed or stopped.
class PulsingBar : public Behaviour {
 public:
  Ref<Image> bar;
  Ref<Text> label;
  void Update() override {
    float v = 0.5f + 0.5f * std::sin(Time::unscaledTime * 1.5f);
    if (auto* b = bar.Get()) b->fillAmount = v;
    // The cast cuts off the fraction: 0.759 shows as 75%.
    if (auto* l = label.Get()) l->text = std::to_string(static_cast<int>(v * 100)) + "%";
  }
};

// The panel's place on screen is known only once the camera draws, and follows resizes.
class FollowArea : public Behaviour {
 public:
  Gallery::Area area;
  Ref<RectTransform> panel;
  // Runs after the Updates of the frame, so it sees where they left the camera. It is public
  // because BuildWidgets also calls it once by hand.
  void LateUpdate() override {
    Rect px = area.ScreenPixels();
    float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    auto* rt = panel.Get();
    // Without a camera the rect is empty; the panel then keeps its last anchors, and nothing is
    // divided by zero.
    if (!rt || px.width <= 0 || w <= 0 || h <= 0) return;
    // UI anchors count y from the bottom; the area's pixels count it from the top.
    rt->anchorMin = {px.x / w, 1 - (px.y + px.height) / h};
    // At 1280 by 720 the area covers y 367.2 to 669.6 from the top, so the anchors run from 1 -
    // 669.6 / 720 = 0.07 up to 1 - 367.2 / 720 = 0.49.
    rt->anchorMax = {(px.x + px.width) / w, 1 - px.y / h};
  }
};

// Both anchors sit on one point, so `size` is the widget's real size and does not stretch with the
// parent.
RectTransform* Place(Transform* parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
  auto* g = GameObject::Create(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

Text* Label(Transform* parent, const char* name, const std::string& s, Vector2 pos, float size = 26) {
  auto* rt = Place(parent, name, {0.5f, 0.5f}, pos, {420, 40});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->text = s;
  t->fontSize = size;
  t->color = Color::FromHex("#f3e9d2");
  return t;
}

void BuildWidgets(const Gallery::Area& area) {
  auto* root = GameObject::Create("GalleryWidgets");
  root->AddComponent<Canvas>()->sortingOrder = 10;
  // The zero size matters: once FollowArea spreads the anchors, the panel fills exactly the space
  // between them.
  auto* panel = Place(root->transform(), "Panel", {0, 0}, {0, 0}, {0, 0});
  auto* follow = root->AddComponent<FollowArea>();
  follow->area = area;
  follow->panel = panel;
  // Places the panel right away instead of leaving it without size until the first LateUpdate.
  follow->LateUpdate();
  Transform* p = panel->transform();

  auto* buttonRt = Place(p, "Button", {0.5f, 0.5f}, {-120, 95}, {200, 80});
  buttonRt->gameObject()->AddComponent<Image>()->sprite = "art/ui/button_resume.svg";
  auto* button = buttonRt->gameObject()->AddComponent<Button>();
  button->pressedScale = 0.92f;
  Text* clicks = Label(p, "Clicks", "button: 0 clicks", {-120, 35}, 22);
  Ref<Text> clickRef(clicks);
  // The count must outlive this function, so the listener shares ownership of it. It is raised
  // before it is shown, so the first click reads 1.
  auto count = std::make_shared<int>(0);
  button->OnClick.AddListener([clickRef, count] {
    if (auto* t = clickRef.Get()) t->text = "button: " + std::to_string(++*count) + " clicks";
  });

  auto* toggleRt = Place(p, "Toggle", {0.5f, 0.5f}, {140, 95}, {86, 86});
  toggleRt->gameObject()->AddComponent<Image>()->sprite = "art/ui/toggle_sound_off.svg";
  auto* onRt = Place(toggleRt->transform(), "On", {0.5f, 0.5f}, {0, 0}, {86, 86});
  auto* on = onRt->gameObject()->AddComponent<Image>();
  on->sprite = "art/ui/toggle_sound_on.svg";
  auto* toggle = toggleRt->gameObject()->AddComponent<Toggle>();
  toggle->graphic = on;
  // Set after the graphic, so the toggle already has the picture that shows its state, which lies
  // over the "off" one.
  toggle->SetIsOn(true);
  Label(p, "ToggleLabel", "toggle", {140, 35}, 22);

  auto* frameRt = Place(p, "BarFrame", {0.5f, 0.5f}, {0, -30}, {520, 46});
  frameRt->gameObject()->AddComponent<Image>()->sprite = "art/ui/loading_bar_frame.svg";
  auto* fillRt = Place(frameRt->transform(), "BarFill", {0.5f, 0.5f}, {0, 0}, {506, 32});
  auto* fill = fillRt->gameObject()->AddComponent<Image>();
  fill->sprite = "art/ui/loading_bar_fill.svg";
  // fillAmount, which PulsingBar drives, only has an effect on a filled image.
  fill->type = ImageType::Filled;
  auto* pulse = frameRt->gameObject()->AddComponent<PulsingBar>();
  pulse->bar = fill;
  pulse->label = Label(frameRt->transform(), "Percent", "", {0, 0}, 22);

  auto* viewRt = Place(p, "Scroll", {0.5f, 0.5f}, {0, -115}, {520, 100});
  viewRt->gameObject()->AddComponent<Image>()->color = Color(0, 0, 0, 0.25f);
  auto* contentRt = Place(viewRt->transform(), "Content", {0, 0.5f}, {0, 0}, {0, 90});
  contentRt->pivot = {0, 0.5f};
  auto* row = contentRt->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 12;
  row->padding.left = row->padding.right = 10;
  // Eight icons of 84, seven gaps of 12 and 20 of padding take 672 + 84 + 20 = 776 units, more
  // than the view's 520, so there is something to drag.
  const char* icons[] = {"icon_ak47", "icon_beretta", "icon_musket", "icon_gun_raid", "icon_rack",
                         "icon_ak47", "icon_beretta", "icon_musket"};
  for (const char* icon : icons) {
    auto* item = Place(contentRt->transform(), icon, {0, 0.5f}, {0, 0}, {84, 84});
    item->gameObject()->AddComponent<Image>()->sprite = std::string("art/items/guns/") + icon + ".svg";
  }
  auto* scroll = viewRt->gameObject()->AddComponent<ScrollView>();
  scroll->content = contentRt;
  scroll->movementType = ScrollMovement::Clamped;
  Label(p, "ScrollLabel", "drag the strip", {0, -180}, 22);
}

}  // namespace

// Only registers: the widgets are made when Gallery::Build reaches its builders, with the camera
// and panel in place.
void RegisterToolkitWidgets() { Gallery::AddWidgets(BuildWidgets); }

}  // namespace Thumperoo
