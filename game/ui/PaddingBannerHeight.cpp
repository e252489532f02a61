/*
 * Start notes the rectangle's own height and adds a listener to the ad service's banner event. The
 * listener starts PadAfterDelay, which sets the height from that noted value, and OnDestroy
 * removes the listener.
 */
#include "game/ui/PaddingBannerHeight.h"

#include "engine/core/Engine.h"
#include "game/ads/AppLovinAds.h"
#include "game/frame/Tasks.h"

namespace Thumperoo {

using namespace Engine;

void PaddingBannerHeight::Inject(Container& c) { appLovinAds = c.TryResolve<AppLovinAds>(); }

void PaddingBannerHeight::Start() {
  if (auto* rt = GetComponent<RectTransform>()) _baseHeight = rt->sizeDelta.y;
  if (!appLovinAds) appLovinAds = FindObjectOfType<AppLovinAds>(true);
  AppLovinAds* ads = appLovinAds.Get();
  if (!ads) return;
  _listenedTo = ads;
  Ref<PaddingBannerHeight> self = this;
  _listener = ads->OnShowBanner.AddListener([self] {
    if (auto* p = self.Get(); p && p->IsActiveAndEnabled()) p->StartCoroutine(p->PadAfterDelay());
  });
}

void PaddingBannerHeight::OnDestroy() {
  // The listener number belongs to the service it was added to, so that one is kept in
  // _listenedTo, apart from the public appLovinAds, which can be reassigned.
  if (AppLovinAds* ads = _listenedTo.Get()) ads->OnShowBanner.RemoveListener(_listener);
}

Routine PaddingBannerHeight::PadAfterDelay() {
  co_await MUtils::GetWaitForSeconds(2);
  auto* rt = GetComponent<RectTransform>();
  AppLovinAds* ads = appLovinAds.Get();
  if (!rt || !ads) co_return;
  rt->sizeDelta = {rt->sizeDelta.x, _baseHeight + ads->GetBannerHeight()};
}

}  // namespace Thumperoo
