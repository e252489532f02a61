#pragma once
// The stand-in SDK's ads on the screen: a full-screen card for an interstitial, a
// rewarded video or an app-open ad (its kind, its placement, a countdown and a close
// button), and the banner strip at the bottom centre. The cards sit on their own canvas
// above every game panel and take every touch while they are up, as an ad covering the
// app would. Their clocks run in real time.
#include <functional>
#include <string>

#include "engine/async/MonoBehaviour.h"
#include "engine/ui/Ui.h"
#include "game/ads/MediationSdk.h"

namespace Thumperoo {

class AdCards : public Engine::MonoBehaviour {
 public:
  // Above the game's canvas (10) and the continue screen (50), below the forced update.
  static constexpr int SORTING_ORDER = 100;

  static AdCards* Build();

  // onReward runs once when a rewarded video has played to its end; onClose when the
  // card is closed (by its button, or by itself with autoClose).
  void OpenFullScreen(AdFormat format, const std::string& placement, float seconds, std::function<void()> onReward,
                      std::function<void()> onClose);
  bool FullScreenShown() const;
  // Seconds left on the card's clock; 0 once it has run out.
  float Remaining() const { return _remaining; }
  // What a tap on the close button does, when it is there to tap.
  void Close();
  Engine::Button* CloseButton() const { return _close.Get(); }
  std::string Title() const;
  std::string PlacementLine() const;
  std::string CountdownLine() const;

  void ShowBanner(float height, bool tablet, const std::string& placement, int loads);
  void HideBanner();
  bool BannerShown() const;
  Engine::RectTransform* BannerRect() const { return _banner.Get(); }

 protected:
  void Update() override;

 private:
  void Refresh();
  AdFormat _format = AdFormat::Interstitial;
  bool _open = false;
  float _remaining = 0;
  float _length = 0;
  bool _rewardGiven = false;
  std::function<void()> _onReward, _onClose;
  Engine::Ref<Engine::GameObject> _root;
  Engine::Ref<Engine::Text> _title, _placement, _countdown;
  Engine::Ref<Engine::Image> _barFill, _badge;
  Engine::Ref<Engine::GameObject> _bar;
  Engine::Ref<Engine::Button> _close;
  Engine::Ref<Engine::RectTransform> _banner;
  Engine::Ref<Engine::Text> _bannerTitle, _bannerText;
};

}  // namespace Thumperoo
