/*
 * Builds a full-screen ad card and a banner strip in code, leaves both hidden, and shows, updates
 * and hides them on request. OpenFullScreen stores the callbacks and starts the clock, Update runs
 * it down and hands out the reward at zero, and Close hides the card before reporting back.
 * Refresh derives the countdown text, the bar and the cross from that clock, so it has to run
 * after the clock or the format changes. The component sits on the canvas root rather than on the
 * card it hides, and _open gates its per-frame work. The banner is independent of all this state.
 */
#include "game/ads/AdCards.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/frame/ScreenBuild.h"

namespace Thumperoo {

using namespace Engine;
using namespace ScreenBuild;

namespace {

const Color kPurple = Color::FromHex("#5a3fb8");

// A rect anchored at one point of its parent.
RectTransform* Pinned(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 pos,
                      Vector2 size) {
  return Node(parent, name, anchor, anchor, pivot, pos, size);
}

const char* TitleOf(AdFormat f) {
  switch (f) {
    case AdFormat::Rewarded:
      return "Rewarded video";
    case AdFormat::AppOpen:
      return "Welcome back!";
    default:
      return "Advertisement";
  }
}

}  // namespace

AdCards* AdCards::Build() {
  ObjectBuildScope scope;
  auto* root = GameObject::Create("AdCanvas");
  SceneManager::DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
  auto* cards = root->AddComponent<AdCards>();

  // Full-screen: a near-opaque cover that takes every touch, and the card.
  auto* full = GameObject::Create("FullScreenAd", root->transform());
  // Stretched between opposite corners of the canvas, so the cover follows any screen size.
  auto* fullRt = full->AddComponent<RectTransform>();
  fullRt->anchorMin = {0, 0};
  fullRt->anchorMax = {1, 1};
  auto* cover = full->AddComponent<Image>();
  cover->color = Color(0.06f, 0.04f, 0.11f, 0.9f);
  cover->raycastTarget = true;
  auto* card = Centered(full->transform(), "Card", {0, 10}, {1200, 760});
  AddImage(card, "art/ui/ad_card.svg", true);
  auto* badge = Centered(card->transform(), "Badge", {-500, 302}, {140, 70});
  cards->_badge = AddImage(badge, "art/ui/ad_badge.svg", false);
  AddText(Centered(badge->transform(), "Label", {0, 3}, {140, 60}), "AD", 36, kInk);
  cards->_title = AddText(Centered(card->transform(), "Title", {0, 300}, {800, 80}), "", 56, Color::white());
  auto* bar = Centered(card->transform(), "Progress", {0, -224}, {900, 40});
  AddImage(bar, "art/ui/loading_bar_frame.svg", false);
  // The fill is 880 by 28 inside a 900 by 40 frame, which leaves a rim of 10 at each side and 6
  // above and below.
  auto* fill = Centered(bar->transform(), "Fill", {0, 0}, {880, 28});
  auto* fillImg = AddImage(fill, "art/ui/loading_bar_fill.svg", false);
  // Refresh moves the bar through fillAmount alone, which needs the Filled type; the rect keeps
  // its size.
  fillImg->type = ImageType::Filled;
  fillImg->fillMethod = FillMethod::Horizontal;
  fillImg->fillAmount = 0;
  cards->_barFill = fillImg;
  cards->_bar = bar->gameObject();
  cards->_placement = AddText(Centered(card->transform(), "Placement", {0, -274}, {1000, 50}), "", 36, kInk);
  cards->_countdown =
      AddText(Centered(card->transform(), "Countdown", {0, -326}, {1000, 46}), "", 32, kPurple, false);
  // The card reaches 600 right and 380 up from its centre. The cross, 110 wide and centred at 548,
  // 330, ends at 603 and 385, so it just overhangs the corner.
  auto* close = Centered(card->transform(), "Close", {548, 330}, {110, 110});
  AddImage(close, "art/ui/button_close.svg", true);
  auto* button = close->gameObject()->AddComponent<Button>();
  button->pressedScale = 0.9f;
  // The listener holds a Ref and looks it up at each click instead of capturing a raw pointer to
  // the component.
  Ref<AdCards> self = cards;
  button->OnClick.AddListener([self] {
    if (auto* c = self.Get()) c->Close();
  });
  cards->_close = button;
  full->SetActive(false);
  cards->_root = full;

  // The banner strip, bottom centre; it takes the touches that land on it.
  auto* banner = Pinned(root->transform(), "Banner", {0.5f, 0}, {0.5f, 0}, {0, 0}, {768, 120});
  AddImage(banner, "art/ui/ad_banner.svg", true);
  // Both banner texts start with an empty rect; ShowBanner places and sizes them from the banner's
  // height.
  cards->_bannerTitle = AddText(Pinned(banner->transform(), "Title", {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0}), "", 30, kInk);
  cards->_bannerTitle->alignment = UiTextAlign::Left;
  cards->_bannerText =
      AddText(Pinned(banner->transform(), "Text", {0, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0}), "", 22, kPurple, false);
  cards->_bannerText->alignment = UiTextAlign::Left;
  banner->gameObject()->SetActive(false);
  cards->_banner = banner;
  return cards;
}

void AdCards::OpenFullScreen(AdFormat format, const std::string& placement, float seconds,
                             std::function<void()> onReward, std::function<void()> onClose) {
  _format = format;
  _open = true;
  // A negative duration counts as zero: the card opens with its time already up.
  _length = std::max(0.0f, seconds);
  _remaining = _length;
  _rewardGiven = false;
  _onReward = std::move(onReward);
  _onClose = std::move(onClose);
  if (Text* t = _title.Get()) t->text = TitleOf(format);
  if (Text* t = _placement.Get()) t->text = "Placement: " + (placement.empty() ? std::string("(none)") : placement);
  if (GameObject* b = _bar.Get()) b->SetActive(format == AdFormat::Rewarded);
  if (GameObject* r = _root.Get()) r->SetActive(true);
  // Comes last because it reads the format, length and remaining time set above; without it the
  // card would show the previous ad's countdown until the next Update.
  Refresh();
}

bool AdCards::FullScreenShown() const { return _open; }

// Does nothing when no card is up, so onClose runs at most once per opening. A rewarded video may
// be closed early: its reward callback is dropped uncalled and onClose still runs.
void AdCards::Close() {
  if (!_open) return;
  // An interstitial's cross only appears once its time is up.
  if (_format != AdFormat::Rewarded && _remaining > 0) return;
  _open = false;
  if (GameObject* r = _root.Get()) r->SetActive(false);
  // The callback is moved out and the members are cleared before it runs, so it may open the next
  // card at once without that card's new callbacks being wiped here.
  auto done = std::move(_onClose);
  _onClose = nullptr;
  _onReward = nullptr;
  if (done) done();
}

std::string AdCards::Title() const { return _title ? _title->text : std::string(); }
std::string AdCards::PlacementLine() const { return _placement ? _placement->text : std::string(); }
std::string AdCards::CountdownLine() const { return _countdown ? _countdown->text : std::string(); }

void AdCards::Update() {
  if (!_open) return;
  // Unscaled time keeps the countdown going while the game's time scale is zero.
  if (_remaining > 0) _remaining = std::max(0.0f, _remaining - Time::unscaledDeltaTime);
  if (_remaining <= 0 && _format == AdFormat::Rewarded && !_rewardGiven) {
    // The flag is set before the call so that the reward cannot be given twice. The callback is
    // copied because it may call Close, which clears _onReward while the call is still running.
    _rewardGiven = true;
    if (auto reward = _onReward) reward();
  }
  Refresh();
  // _open is tested again because the reward callback may already have closed the card.
  if (_open && _remaining <= 0 && MediationSdk::settings.autoClose) Close();
}

void AdCards::Refresh() {
  // Rounded up, so 2.3 s left reads as 3 and the number does not reach 0 before the time is up.
  const int left = static_cast<int>(std::ceil(_remaining));
  std::string line;
  if (_format == AdFormat::Rewarded) {
    if (_remaining > 0)
      line = "Reward in " + std::to_string(left) + " s  (closing now gives no reward)";
    else
      line = MediationSdk::settings.reward ? "Reward earned! Close the video to collect it" : "The video has ended";
    // With a length of 30 and 7.5 s left the bar stands at 0.75. A length of zero shows a full bar
    // and avoids the division.
    if (Image* f = _barFill.Get()) f->fillAmount = _length > 0 ? 1.0f - _remaining / _length : 1.0f;
  } else {
    line = _remaining > 0 ? "You can close this in " + std::to_string(left) : "Tap the cross to go back to the game";
  }
  if (Text* t = _countdown.Get()) t->text = line;
  // Must match the condition in Close: a cross shown earlier for the other formats would ignore
  // the tap.
  if (Button* b = _close.Get())
    b->gameObject()->SetActive(_format == AdFormat::Rewarded || _remaining <= 0);
}

void AdCards::ShowBanner(float height, bool tablet, const std::string& placement, int loads) {
  RectTransform* rt = _banner.Get();
  if (!rt) return;
  // Keeps the proportions 728 by 90 on tablets and 320 by 50 on phones; a phone banner 100 high is
  // 640 wide.
  float width = tablet ? height * 728.0f / 90.0f : height * 320.0f / 50.0f;
  rt->sizeDelta = {width, height};
  // Beside the icon: a bold line and, under it, the placement and how often it loaded.
  auto place = [&](Text* t, float y, float size) {
    if (auto* trt = t->GetComponent<RectTransform>()) {
      // At height 100 on a phone the text starts 95 from the left edge and is 640 - 240 = 400
      // wide, which leaves 145 free on the right. The title then has font size 27 and sits 14
      // above the middle, the line below it size 17 and 20 under the middle.
      trt->anchoredPosition = {height * 0.95f, y * height};
      trt->sizeDelta = {width - height * 2.4f, size * 1.3f};
    }
    t->fontSize = size;
  };
  if (Text* t = _bannerTitle.Get()) {
    place(t, 0.14f, height * 0.27f);
    t->text = "Your game here!";
  }
  if (Text* t = _bannerText.Get()) {
    place(t, -0.2f, height * 0.17f);
    t->text = placement + "  #" + std::to_string(loads);
  }
  rt->gameObject()->SetActive(true);
}

void AdCards::HideBanner() {
  if (RectTransform* rt = _banner.Get()) rt->gameObject()->SetActive(false);
}

bool AdCards::BannerShown() const {
  RectTransform* rt = _banner.Get();
  // Reads the banner's own active flag, the one ShowBanner and HideBanner set.
  return rt && rt->gameObject()->ActiveSelf();
}

}  // namespace Thumperoo
