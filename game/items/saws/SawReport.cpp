/*
 * Keeps a running tally of cuts for each kind of saw and, when the report is written, walks the
 * active items to describe the saws present at that moment. The tally is one shared record, so a
 * cut stays counted after its saw is gone, while positions, spin and speed are read live.
 */
#include "game/items/saws/SawReport.h"

#include "engine/core/Application.h"
#include "game/frame/Report.h"
#include "game/items/saws/AutoBuzzsaw.h"
#include "game/items/saws/Buzzsaw.h"
#include "game/items/saws/MovingSaw.h"

namespace Thumperoo {

using namespace Engine;

namespace {
// Built on first use together with its reset callback, so the callback is registered once. A reset
// zeroes the record in place, which keeps references handed out by Cuts() valid.
SawCuts& Counts() {
  static SawCuts* c = [] {
    auto* cuts = new SawCuts();
    Application::AddResetCallback([cuts] { *cuts = {}; });
    return cuts;
  }();
  return *c;
}

nlohmann::ordered_json Section() {
  int hand = 0;
  nlohmann::ordered_json placed = nlohmann::ordered_json::array();
  nlohmann::ordered_json bouncing = nlohmann::ordered_json::array();
  for (const Ref<Stuff>& ref : Stuff::ActiveStuffs()) {
    Stuff* s = ref.Get();
    if (auto* b = dynamic_cast<Buzzsaw*>(s)) {
      // A placed saw's blade is a Buzzsaw too, but with this flag off, so it stays out of the hand
      // count.
      if (b->activateOnSpawn) ++hand;
    } else if (auto* a = dynamic_cast<AutoBuzzsaw*>(s)) {
      const Buzzsaw* blade = a->buzzsaw.Get();
      Vector3 p = a->transform()->Position();
      placed.push_back({{"on", a->Running()},
                        {"spin", blade ? blade->currentRotateSpeed : 0.0f},
                        {"x", p.x},
                        {"y", p.y}});
    } else if (auto* m = dynamic_cast<MovingSaw*>(s)) {
      Vector3 p = m->transform()->Position();
      bouncing.push_back({{"x", p.x}, {"y", p.y}, {"speed", m->Speed()}});
    }
  }
  const SawCuts& cuts = Counts();
  nlohmann::ordered_json out;
  out["hand"] = hand;
  out["placed"] = placed;
  out["bouncing"] = bouncing;
  out["cuts"] = {{"hand", cuts.hand}, {"placed", cuts.placed}, {"bouncing", cuts.bouncing}};
  return out;
}
}  // namespace

void SawReport::CountCut(SawKind kind) {
  SawCuts& c = Counts();
  switch (kind) {
    case SawKind::Hand: ++c.hand; break;
    case SawKind::Placed: ++c.placed; break;
    case SawKind::Bouncing: ++c.bouncing; break;
  }
}

const SawCuts& SawReport::Cuts() { return Counts(); }

void SawReport::AddSection() {
  if (GameReport::HasSection("saws")) return;
  GameReport::AddSection("saws", &Section);
}

}  // namespace Thumperoo
