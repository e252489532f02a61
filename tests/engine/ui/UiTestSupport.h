#pragma once
#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "support/EngineTest.h"

// A fresh world on a 1920x1080 screen (one canvas unit is one pixel) with the
// toolkit's pointer source fed from `feed`, one frame per Step.
class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Engine::Screen::width = 1920;
    Engine::Screen::height = 1080;
    Engine::EventSystem::SetPointerSource([this] { return feed; });
    Engine::EventSystem::SetWorldRaycaster(nullptr);
  }
  void TearDown() override {
    Engine::EventSystem::SetPointerSource(nullptr);
    Engine::EventSystem::SetWorldRaycaster(nullptr);
    Engine::Screen::width = 1280;
    Engine::Screen::height = 720;
    EngineTest::TearDown();
  }

  static Engine::GameObject* MakeCanvas(int sortingOrder = 0) {
    auto* g = Engine::GameObject::Create("Canvas");
    g->AddComponent<Engine::Canvas>()->sortingOrder = sortingOrder;
    return g;
  }
  // A rect at `pos` (canvas units, lower-left corner) of `size`, anchored to the
  // parent's lower-left corner.
  static Engine::RectTransform* MakeRect(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                                         Engine::Vector2 size) {
    auto* g = Engine::GameObject::Create(name, parent->transform());
    auto* rt = g->AddComponent<Engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  static Engine::Image* MakeImage(const std::string& name, Engine::GameObject* parent, Engine::Vector2 pos,
                                  Engine::Vector2 size) {
    return MakeRect(name, parent, pos, size)->gameObject()->AddComponent<Engine::Image>();
  }

  // One frame with these pointer samples.
  void Step(std::vector<Engine::PointerSample> samples = {}) {
    feed = std::move(samples);
    Engine::Application::RunFrame(1.0f / 60.0f);
  }
  void Tap(Engine::Vector2 p, int id = 0) {
    Step({{id, Engine::PointerPhase::Began, p}});
    Step({{id, Engine::PointerPhase::Ended, p}});
  }
  // Press at `from`, move in `steps` frames to `to`, release there.
  void Swipe(Engine::Vector2 from, Engine::Vector2 to, int steps, int id = 0) {
    Step({{id, Engine::PointerPhase::Began, from}});
    for (int i = 1; i <= steps; ++i)
      Step({{id, Engine::PointerPhase::Moved, Engine::Vector2::Lerp(from, to, static_cast<float>(i) / steps)}});
    Step({{id, Engine::PointerPhase::Ended, to}});
  }

  std::vector<Engine::PointerSample> feed;
};

// Logs every pointer event it gets as "name:Kind".
class EventLog : public Engine::Behaviour,
                 public Engine::IPointerEnterHandler,
                 public Engine::IPointerExitHandler,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler {
 public:
  explicit EventLog(std::vector<std::string>* log) : _log(log) {}
  void OnPointerEnter(const Engine::PointerEventData&) override { Add("Enter"); }
  void OnPointerExit(const Engine::PointerEventData&) override { Add("Exit"); }
  void OnPointerDown(const Engine::PointerEventData&) override { Add("Down"); }
  void OnPointerUp(const Engine::PointerEventData&) override { Add("Up"); }
  void OnPointerClick(const Engine::PointerEventData&) override { Add("Click"); }

 private:
  void Add(const char* kind) { _log->push_back(GetName() + ":" + kind); }
  std::vector<std::string>* _log;
};
