#pragma once
// The real game booted with item handlers the tests bring: each spawns a pooled ball
// where a touch begins on free space (not over a control, not over a collider), and
// counts how often it was switched on and off.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/ads/AdsTriggerManager.h"
#include "game/character/PlonkoController.h"
#include "game/frame/Boot.h"
#include "game/frame/Installers.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Platform.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffCatalog.h"
#include "game/items/framework/StuffHandler.h"
#include "game/items/framework/StuffManager.h"
#include "game/input/TouchManager.h"
#include "game/ui/ButtonItem.h"
#include "game/ui/ItemBarScript.h"
#include "game/ui/Tab.h"
#include "game/ui/UIManager.h"
#include "support/GameTest.h"

namespace ItemTesting {

class Ball : public Thumperoo::Stuff {};

inline const Engine::Template& BallTemplate() {
  static const Engine::Template t{"TestBall", [] {
                                    auto* g = Engine::GameObject::Create("Ball");
                                    g->AddComponent<Engine::CircleCollider2D>()->SetRadius(0.3f);
                                    g->AddComponent<Ball>();
                                    return g;
                                  }};
  return t;
}

class TapSpawner : public Thumperoo::StuffHandler {
 public:
  int activations = 0;
  int deactivations = 0;
  int spawned = 0;
  void Activate() override {
    ++activations;
    StuffHandler::Activate();
  }
  void Deactivate() override {
    ++deactivations;
    StuffHandler::Deactivate();
  }

 protected:
  void Update() override {
    using namespace Engine;
    for (int i = 0; i < Thumperoo::TouchManager::TouchCount(); ++i) {
      const Touch& t = Thumperoo::TouchManager::GetTouch(i);
      if (t.phase != TouchPhase::Began) continue;
      if (touchManager->IsPointerOverControl() || touchManager->IsPointerIntersect(cam.Get(), t.position)) continue;
      Vector3 w = cam->ScreenToWorldPoint(t.position);
      Thumperoo::Stuff::Spawn(BallTemplate(), {w.x, w.y, 0});
      ++spawned;
    }
  }
};

inline Thumperoo::StuffEntry Item(const std::string& id, const std::string& tab, int adsRequired = 0) {
  Thumperoo::StuffEntry e;
  e.id = id;
  e.tab = tab;
  e.icon = "art/items/guns/icon_ak47.svg";
  e.addHandler = [adsRequired](Engine::GameObject* g) {
    auto* h = g->AddComponent<TapSpawner>();
    h->adsRequired = adsRequired;
    h->unlockType = adsRequired > 0 ? Thumperoo::UnlockType::Ads : Thumperoo::UnlockType::Free;
    return h;
  };
  return e;
}

// Two guns (the second behind two ads), a blade and a bomb.
inline std::vector<Thumperoo::StuffEntry> SmallBar() {
  return {Item("ak47", "gun"), Item("m16", "gun", 2), Item("katana", "cold"),
          Item("grenade", "boom")};
}

}  // namespace ItemTesting

class ItemGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Thumperoo::InstallPlatform();
    Thumperoo::ThumperooInstaller::tprContainer = nullptr;
  }

  // Boots with these items and runs until the bar has had its first frame.
  void Boot(std::vector<Thumperoo::StuffEntry> items = ItemTesting::SmallBar()) {
    Thumperoo::StuffCatalog::SetItemsForTests(std::move(items));
    Thumperoo::BootGame();
    // Until the bar has had its first frame and the loading screen has faded away.
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      auto* bar = Thumperoo::UIManager::Instance.Get();
      if (bar && bar->HasStarted() && !Engine::FindObjectOfType<Thumperoo::LoadingScreen>()) break;
    }
    ASSERT_NE(ui(), nullptr) << "the game scene did not come up";
    Frames(1);
  }

  static Thumperoo::UIManager* ui() { return Thumperoo::UIManager::Instance.Get(); }
  static Thumperoo::StuffManager* registry() { return Thumperoo::StuffManager::Instance.Get(); }
  static Thumperoo::PlonkoController* plonko() { return Engine::FindObjectOfType<Thumperoo::PlonkoController>(true); }
  static ItemTesting::TapSpawner* handler(const std::string& id) {
    for (auto& h : registry()->stuffs)
      if (h && h->id == id) return dynamic_cast<ItemTesting::TapSpawner*>(h.Get());
    return nullptr;
  }
  static Thumperoo::ButtonItem* button(const std::string& id) { return ui()->FindStuffButton(id); }

  // Viewport point of a UI control's centre, or of a world point.
  static Engine::Vector2 ViewportOf(const Engine::Component* c) {
    Engine::Rect r = c->GetComponent<Engine::RectTransform>()->GetScreenRect();
    return {r.center().x / Engine::Screen::width, r.center().y / Engine::Screen::height};
  }
  static Engine::Vector2 ViewportOfWorld(Engine::Vector3 w) {
    Engine::Vector3 v = Engine::Camera::Main()->WorldToViewportPoint(w);
    return {v.x, v.y};
  }

  // A tap of finger 0 starting now (at the script clock), down for `hold` seconds.
  static std::string TapLine(Engine::Vector2 vp, float at, float hold = 0.05f) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.4f down 0 %.5f %.5f\n%.4f up 0\n", at, vp.x, vp.y, at + hold);
    return buf;
  }
  static float Now() { return Engine::Time::unscaledTime; }
  // Plays a script and the frames it needs, plus `after` seconds.
  void Play(const std::string& script, float after = 0.2f) {
    Thumperoo::ItemBarScript::LoadScript(script);
    for (int i = 0; i < 1200 && Engine::InputScript::IsRunning(); ++i) Frames(1);
    Seconds(after);
  }
  void Tap(Engine::Vector2 vp, float after = 0.2f) { Play(TapLine(vp, Now()), after); }
  void TapControl(const Engine::Component* c, float after = 0.2f) { Tap(ViewportOf(c), after); }
};
