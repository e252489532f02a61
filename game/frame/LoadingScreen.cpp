/*
 * Carries the run from the boot scene to the game scene behind a progress bar. Start launches a
 * chain of routines: a wait for the ad service with a time limit, an asynchronous scene load that
 * feeds the bar, and a fade that ends by switching the object off. The routines run on this
 * component, so its object has to outlive the scene it was built in.
 */
#include "game/frame/LoadingScreen.h"

#include "engine/core/Engine.h"
#include "engine/services/Container.h"
#include "engine/ui/Ui.h"
#include "game/ads/AppLovinAds.h"
#include "game/frame/GameDefine.h"

namespace Thumperoo {

using namespace Engine;

void LoadingScreen::Inject(Container& c) { adsManager = c.TryResolve<AppLovinAds>(); }

// Rescales 0 to 0.9 onto the full bar: a progress of 0.45 gives 0.5, and 0.9 or more gives 1.
float LoadingScreen::FillFor(float progress) { return Mathf::Clamp01(progress / 0.9f); }

void LoadingScreen::Start() {
  if (auto* bar = processBar.Get()) bar->fillAmount = 0;
  // Must come before the load: if the object went away with the boot scene, the routines would end
  // with it and the fade would not run.
  SceneManager::DontDestroyOnLoad(gameObject());
  StartCoroutine(WaitThenLoad());
}

Routine LoadingScreen::WaitThenLoad() {
  float started = Time::realtimeSinceStartup();
  // A missing ad service counts as not ready, so the screen then waits out the whole limit. The
  // limit is measured in real time, which the game's time scale does not stretch.
  while (!(adsManager && adsManager->isReady)) {
    if (Time::realtimeSinceStartup() - started >= adsWaitLimit) {
      Debug::Log("Ads service not ready after ", adsWaitLimit, " s; loading the game without it");
      break;
    }
    co_await NextFrame();
  }
  LoadInGameScene();
}

void LoadingScreen::LoadInGameScene() { StartCoroutine(LoadSceneAsync(GameDefine::GAME_SCENE_INDEX)); }

Routine LoadingScreen::LoadSceneAsync(int sceneId) {
  auto op = SceneManager::LoadSceneAsync(sceneId);
  while (!op->isDone) {
    if (auto* bar = processBar.Get()) bar->fillAmount = FillFor(op->progress);
    co_await NextFrame();
  }
  // The loop can end before the last progress was shown, so the bar is filled explicitly.
  if (auto* bar = processBar.Get()) bar->fillAmount = 1;
  co_await FadeOut();
}

Routine LoadingScreen::FadeOut() {
  std::vector<Graphic*> graphics = GetComponentsInChildren<Graphic>(true);
  // The fade spans several frames in which a graphic may be destroyed, so it holds Refs and checks
  // each one instead of keeping raw pointers.
  std::vector<Ref<Graphic>> refs(graphics.begin(), graphics.end());
  std::vector<float> alphas;
  for (auto* g : graphics) alphas.push_back(g->color.a);
  for (float t = 0; t < fadeDuration; t += Time::unscaledDeltaTime) {
    // Scales each graphic's own starting alpha, so translucent parts keep their proportion. With a
    // duration of 0.35, t = 0.07 gives k = 0.8, and an alpha of 0.5 becomes 0.4. A duration of 0
    // skips the loop and so the division.
    float k = 1 - t / fadeDuration;
    for (size_t i = 0; i < refs.size(); ++i)
      if (auto* g = refs[i].Get()) g->color.a = alphas[i] * k;
    co_await NextFrame();
  }
  gameObject()->SetActive(false);
}

LoadingScreen* LoadingScreen::Build() {
  auto* root = GameObject::Create("LoadingScreen");
  root->AddComponent<Canvas>()->sortingOrder = 1000;
  auto add = [](Transform* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
    auto* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
  };
  auto* bg = add(root->transform(), "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  bg->AddComponent<Image>()->sprite = "art/ui/loading_background.svg";
  auto* frame = add(root->transform(), "BarFrame", {0.5f, 0}, {0.5f, 0}, {0, 150}, {900, 70});
  frame->AddComponent<Image>()->sprite = "art/ui/loading_bar_frame.svg";
  // The fill is 20 units smaller than its frame both ways, which leaves a margin of 10 on each
  // side.
  auto* fill = add(frame->transform(), "BarFill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {880, 50});
  auto* bar = fill->AddComponent<Image>();
  bar->sprite = "art/ui/loading_bar_fill.svg";
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0;
  auto* screen = root->AddComponent<LoadingScreen>();
  screen->processBar = bar;
  return screen;
}

}  // namespace Thumperoo
