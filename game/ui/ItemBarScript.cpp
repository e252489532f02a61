#include "game/ui/ItemBarScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/frame/DataManager.h"
#include "game/frame/LoadingScreen.h"
#include "game/frame/Report.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffManager.h"
#include "game/ui/ButtonItem.h"
#include "game/ui/Tab.h"
#include "game/ui/UIManager.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// Steps a select may take before it gives up: waiting for the bar, a tab, drags.
constexpr int kMaxSteps = 40;
constexpr float kStepWait = 0.25f;       // before looking again when the bar is not up yet
constexpr float kTapHold = 0.05f;        // finger down to up
constexpr float kAfterTap = 0.2f;        // a tab's page shows at once; a little margin
constexpr int kDragMoves = 8;            // one move a frame
constexpr float kDragHold = 0.4f;        // the finger rests before lifting, so the row barely coasts
constexpr float kAfterDrag = 0.35f;      // and the row settles
constexpr float kViewMargin = 12;        // screen pixels a button keeps from the row's ends

// The lowest finger nobody holds.
int FreeFinger() {
  for (int f = 0; f < Input::maxFingers; ++f) {
    bool held = std::any_of(Input::touches().begin(), Input::touches().end(),
                            [f](const Touch& t) { return t.fingerId == f; });
    if (!held) return f;
  }
  return Input::maxFingers - 1;
}

struct Plan {
  std::vector<std::string> lines;
  float t = 0;
  int finger = 0;

  explicit Plan(float start) : t(start), finger(FreeFinger()) {}
  static float Vx(float px) { return std::clamp(px / static_cast<float>(Screen::width), 0.0f, 1.0f); }
  static float Vy(float py) { return std::clamp(py / static_cast<float>(Screen::height), 0.0f, 1.0f); }
  void Touch(const char* what, Vector2 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.4f %s %d %.5f %.5f", t, what, finger, Vx(p.x), Vy(p.y));
    lines.emplace_back(buf);
  }
  void Up() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f up %d", t, finger);
    lines.emplace_back(buf);
  }
  void Tap(Vector2 p) {
    Touch("down", p);
    t += kTapHold;
    Up();
  }
  void Drag(Vector2 from, Vector2 to) {
    Touch("down", from);
    const float frame = 1.0f / 60.0f;
    for (int i = 1; i <= kDragMoves; ++i) {
      t += frame;
      Touch("move", Vector2::Lerp(from, to, static_cast<float>(i) / kDragMoves));
    }
    t += kDragHold;
    Up();
  }
  void Command(const std::string& text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f ", t);
    lines.push_back(buf + text);
  }
};

// Plays the plan right after the select's line, ahead of the rest of the script.
void Run(const Plan& plan, int lineNo) {
  std::string text;
  for (auto& l : plan.lines) text += l + "\n";
  InputScript::InsertNext(text, lineNo);
}

Vector2 Centre(const RectTransform* rt) { return rt->GetScreenRect().center(); }

std::string SelectLine(const std::string& id, int step) { return "select " + id + " " + std::to_string(step); }

// A tap at `p` would land on `target` (or something inside it), not on whatever covers
// it: the loading screen fading out, an open panel.
bool Reaches(const Component* target, Vector2 p) {
  GameObject* hit = EventSystem::RaycastUi(p);
  for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->Parent())
    if (t == target->transform()) return true;
  return false;
}

bool WaitAndRetry(Plan& plan, const std::string& id, int step, int lineNo) {
  plan.t += kStepWait;
  plan.Command(SelectLine(id, step + 1));
  Run(plan, lineNo);
  return true;
}

// The loading screen goes by itself: wait for it. Anything else covering the bar (an open
// panel) stays until the script's own later lines close it, which waiting would hold
// back, so the select is given up.
bool Covered(Plan& plan, const std::string& id, int step, int lineNo) {
  if (FindObjectOfType<LoadingScreen>()) return WaitAndRetry(plan, id, step, lineNo);
  Debug::LogWarning("select ", id, ": the bar is covered");
  return true;
}

}  // namespace

int ItemBarScript::LoadScript(const std::string& text) { return InputScript::LoadFromString(text); }

void ItemBarScript::RegisterCommands() {
  InputScript::RegisterCommand("select", &ItemBarScript::SelectCommand);
  InputScript::RegisterCommand("revive", &ItemBarScript::ReviveCommand);
  InputScript::RegisterCommand("press", &ItemBarScript::PressCommand);
}

bool ItemBarScript::SelectCommand(const std::vector<std::string>& args, int lineNo) {
  if (args.empty() || args.size() > 2) return false;
  const std::string& id = args[0];
  int step = 0;
  if (args.size() == 2 && !(std::istringstream(args[1]) >> step)) return false;
  if (step >= kMaxSteps) {
    Debug::LogWarning("select ", id, ": the button could not be reached");
    return true;
  }
  Plan plan(Time::unscaledTime);
  UIManager* ui = UIManager::Instance.Get();
  if (!ui || !ui->HasStarted() || !ui->IsActiveAndEnabled()) return WaitAndRetry(plan, id, step, lineNo);
  ButtonItem* button = ui->FindStuffButton(id);
  if (!button) {
    Debug::LogWarning("select ", id, ": no item button has this id");
    return true;
  }
  int tab = ui->TabIndexOf(button);
  TabGroup* group = ui->tabGroup.Get();
  Tab* tabControl = group && tab >= 0 && tab < static_cast<int>(group->tabs.size()) ? group->tabs[tab].Get() : nullptr;
  if (tabControl && group->SelectedIndex() != tab) {
    Vector2 at = Centre(tabControl->GetComponent<RectTransform>());
    if (!Reaches(tabControl, at)) return Covered(plan, id, step, lineNo);
    plan.Tap(at);
    plan.t += kAfterTap;
    plan.Command(SelectLine(id, step + 1));
    Run(plan, lineNo);
    return true;
  }
  ScrollView* view = ui->ScrollViewAt(std::max(tab, 0));
  auto* buttonRt = button->GetComponent<RectTransform>();
  auto* viewRt = view ? view->GetComponent<RectTransform>() : nullptr;
  if (viewRt && buttonRt && view->content) {
    Rect v = viewRt->GetScreenRect();
    Rect b = buttonRt->GetScreenRect();
    Rect c = view->content->GetScreenRect();
    float shift = 0;
    if (b.xMin() < v.xMin()) shift = std::min(v.xMin() + kViewMargin - b.xMin(), v.xMin() - c.xMin());
    else if (b.xMax() > v.xMax()) shift = std::max(v.xMax() - kViewMargin - b.xMax(), v.xMax() - c.xMax());
    if (std::fabs(shift) >= 1) {
      // The first pixels of a drag only cross the threshold; they do not scroll.
      float threshold = EventSystem::DragThresholdPixels();
      float lo = v.xMin() + kViewMargin, hi = v.xMax() - kViewMargin;
      float from = shift > 0 ? lo : hi;
      float to = std::clamp(from + shift + (shift > 0 ? threshold : -threshold), lo, hi);
      float y = v.center().y;
      if (!Reaches(view, {from, y})) return Covered(plan, id, step, lineNo);
      plan.Drag({from, y}, {to, y});
      plan.t += kAfterDrag;
      plan.Command(SelectLine(id, step + 1));
      Run(plan, lineNo);
      return true;
    }
  }
  Vector2 at = Centre(buttonRt);
  if (!Reaches(button, at)) return Covered(plan, id, step, lineNo);
  plan.Tap(at);
  Run(plan, lineNo);
  return true;
}

bool ItemBarScript::ReviveCommand(const std::vector<std::string>& args, int lineNo) {
  if (!args.empty()) return false;
  UIManager* ui = UIManager::Instance.Get();
  Button* revive = ui ? ui->reviveButton.Get() : nullptr;
  if (!ui || !revive || !ui->DeathCanvasShown()) {
    Debug::LogWarning("revive: the death canvas is not showing");
    return true;
  }
  Plan plan(Time::unscaledTime);
  plan.Tap(Centre(revive->GetComponent<RectTransform>()));
  Run(plan, lineNo);
  return true;
}

bool ItemBarScript::PressCommand(const std::vector<std::string>& args, int lineNo) {
  if (args.size() != 1) return false;
  // Of the showing objects of that name, the first a tap would reach: a control where its
  // rect is (not under a panel over it), anything else where its collider (or, without
  // one, its position) is seen.
  Camera* cam = Camera::Main();
  std::optional<Vector2> at;
  bool covered = false;
  for (Transform* t : FindObjectsOfType<Transform>()) {
    GameObject* g = t->gameObject();
    if (g->name != args[0]) continue;
    std::optional<Vector2> p;
    if (auto* rt = g->GetComponent<RectTransform>()) {
      p = Centre(rt);
    } else if (cam) {
      Vector3 world = t->Position();
      if (auto* col = g->GetComponent<Collider2D>(); col && col->IsEnabled()) world = col->GetBounds().center;
      p = Vector2(cam->WorldToScreenPoint(world));
    }
    if (!p || p->x < 0 || p->y < 0 || p->x > static_cast<float>(Screen::width) || p->y > static_cast<float>(Screen::height))
      continue;
    if (g->GetComponent<RectTransform>() && !Reaches(t, *p)) {
      covered = true;
      continue;
    }
    at = p;
    break;
  }
  if (!at) {
    Debug::LogWarning("press ", args[0], covered ? ": it is covered" : ": nothing of that name shows");
    return true;
  }
  Plan plan(Time::unscaledTime);
  plan.Tap(*at);
  Run(plan, lineNo);
  return true;
}

void ItemBarScript::AddReportSections() {
  GameReport::AddSection("currentItem", []() -> nlohmann::ordered_json {
    StuffManager* m = StuffManager::Instance.Get();
    if (!m || m->CurrentStuffId().empty()) return nullptr;
    return m->CurrentStuffId();
  });
  GameReport::AddSection("items", [] {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return items;
    for (auto& ref : ui->btnStuff) {
      ButtonItem* b = ref.Get();
      if (!b) continue;
      int tab = ui->TabIndexOf(b);
      GameItemData* entry = ui->dataManager ? ui->dataManager->GetStuffData(b->id) : nullptr;
      items.push_back({{"id", b->id},
                       {"tab", tab >= 0 ? ui->tabNames[static_cast<size_t>(tab)] : ""},
                       {"unlocked", !entry || entry->Unlocked()}});
    }
    return items;
  });
  GameReport::AddSection("liveStuffs", []() -> nlohmann::ordered_json { return Stuff::ActiveCount(); });
  GameReport::AddSection("deathCanvas", []() -> nlohmann::ordered_json {
    UIManager* ui = UIManager::Instance.Get();
    return ui && ui->DeathCanvasShown();
  });
  GameReport::AddSection("paused", []() -> nlohmann::ordered_json {
    UIManager* ui = UIManager::Instance.Get();
    return ui && ui->Paused();
  });
}

}  // namespace Thumperoo
