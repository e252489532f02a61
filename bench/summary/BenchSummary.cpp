// bench_summary FILE.json...: one table of the figures the benchmarks report, read from
// Google Benchmark's JSON output: each figure, the baseline it is measured against in the
// same run, their ratio, and the goal where there is one. Benchmarks not in the table
// below are listed with whatever ratio they report.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// How to read one benchmark's counters. A value is "counter", "counter*scale" (rate
// counters come in seconds), "@OTHER:counter" (another benchmark of the same program, the
// baseline measured beside it) or "=number". An empty baseline is worked out as
// figure / ratio; an empty ratio is figure / baseline.
struct Row {
  // Searched for in the name, not matched whole: anchored at the start only, so it still fits a
  // name with a suffix such as "BM_StartInAWindow/iterations:3".
  const char* benchmark;  // a regular expression over the benchmark's name
  const char* what;
  // Empty means the benchmark's own real_time is shown, in the time unit it reported, and `unit`
  // below is then not used.
  const char* figure;
  const char* baseline;
  const char* ratio;
  const char* unit;
  // Text for the last column only; no figure is compared with it, so a missed goal does not change
  // the exit code.
  const char* goal;
};

const Row kRows[] = {
    {"^BM_StepEngineVersusBox2D", "physics step, 200 boxes: engine vs Box2D", "engine_us", "box2d_us", "ratio", "us",
     "<= 1.15"},
    {"^BM_PointQueries1000", "1,000 point queries", "", "", "", "us", ""},
    {"^BM_RenderFrame", "render frame, 2,000 sprites: engine vs direct SDL", "engine_ms", "direct_ms", "ratio", "ms",
     ""},
    {"^BM_TweenPass10kMoves", "tween pass, per tween vs a plain lerp", "ns_per_tween*1e9", "plain_ns", "ratio", "ns",
     ""},
    {"^BM_FrameLoop1000Idle", "frame loop, per behaviour vs a virtual call", "ns_per_behaviour*1e9",
     "@BM_Baseline1000VirtualUpdates:ns_per_behaviour*1e9", "", "ns", ""},
    {"^BM_RasteriseAllSvgs", "every SVG of the assets rasterised, per SVG", "ms_per_svg*1e3", "", "", "ms", ""},
    {"^BM_BuildAndDestroyTree", "item tree built and destroyed", "ns_per_op", "", "", "ns", ""},
    {"^BM_Routines10000", "routine, per routine vs a behaviour update", "ns_per_routine", "", "ratio", "ns", ""},
    {"^BM_PoolSpawnDespawn", "pool spawn and despawn vs build and destroy", "ns_per_op", "", "ratio", "ns", ""},
    {"^BM_FiveGunsVersusIdleScene", "game frame, five guns vs idle (logic+physics)", "guns_us", "idle_us", "ratio",
     "us", ""},
    {"^BM_SwingingKatanaVersusIdleScene", "game frame, a katana swinging vs idle (logic+physics)", "swing_us",
     "idle_us", "ratio", "us", ""},
    {"^BM_ChainOfFiveExplosivesVersusIdleScene", "game frame, five explosives going off vs idle", "chain_us",
     "idle_us", "ratio", "us", ""},
    {"^BM_TwoSawsCuttingVersusIdleScene", "game frame, two saws cutting vs idle (logic+physics)", "saws_us", "idle_us",
     "ratio", "us", ""},
    {"^BM_BladesAndBombsVersusIdleScene", "game frame, five explosives, two saws and a katana vs idle", "busy_us",
     "idle_us", "ratio", "us", ""},
    {"^BM_BookSpellsAndTracingVersusIdleScene", "game frame, the book's spells and tracing vs idle", "load_us",
     "idle_us", "ratio", "us", ""},
    {"^BM_VoodooDollLimbPullVersusIdleScene", "game frame, the voodoo doll's limb pulls vs idle", "load_us",
     "idle_us", "ratio", "us", ""},
    {"^BM_DragonFightVersusIdleScene", "game frame, the dragon's fight vs idle", "load_us", "idle_us", "ratio", "us",
     ""},
    {"^BM_OrbitalStrikeVersusIdleScene", "game frame, the orbital strike vs idle", "load_us", "idle_us", "ratio", "us",
     ""},
    {"^BM_RestingSweets", "game physics step with delivery vs b2World::Step", "step_us", "box2d_us",
     "delivery_ratio", "us", "<= 1.5"},
    {"^BM_BusyWorld", "busy game world: step with delivery vs b2World::Step", "step_us", "box2d_us",
     "delivery_ratio", "us", "<= 1.5"},
    {"^BM_BusyGameFrame", "software game frame: now vs as drawn before", "new_ms", "uncached_ms",
     "ratio_vs_uncached", "ms", "<= 0.6"},
    {"^BM_BusyRun", "busy run: worst frame vs the 60 Hz budget", "worst_ms", "=16", "", "ms", "<= 1 (none over)"},
    {"^BM_StartInAWindow", "window start to first room frame vs waits only", "window_start_s", "waits_only_s",
     "ratio", "s", "beyond waits <= 0.5 s"},
};

// NaN stands for "no value" all the way through: an empty key, a missing benchmark and a missing
// or non-numeric counter give it, and Num prints it as a blank. The prefix is taken off before the
// scale, so "@BM_Baseline1000VirtualUpdates:ns_per_behaviour*1e9" first finds that benchmark, then
// reads ns_per_behaviour and multiplies it: 2e-9 s becomes 2 ns. A "=16" returns 16 without
// looking at the run.
double Get(const json& doc, const json& b, std::string key) {
  if (key.empty()) return NAN;
  if (key[0] == '=') return std::stod(key.substr(1));
  const json* from = &b;
  if (key[0] == '@') {
    const size_t colon = key.find(':');
    if (colon == std::string::npos) return NAN;
    const std::string other = key.substr(1, colon - 1);
    from = nullptr;
    // The name must be equal here, unlike the table's patterns, and the last entry of that name is
    // used when a run holds several.
    for (const json& x : doc["benchmarks"])
      if (x.value("name", "") == other) from = &x;
    if (!from) return NAN;
    key = key.substr(colon + 1);
  }
  double scale = 1;
  if (const size_t star = key.find('*'); star != std::string::npos) {
    scale = std::stod(key.substr(star + 1));
    key = key.substr(0, star);
  }
  auto it = from->find(key);
  return it != from->end() && it->is_number() ? it->get<double>() * scale : NAN;
}

std::string Num(double v) {
  if (std::isnan(v)) return "";
  char buf[32];
  const double a = std::fabs(v);
  std::snprintf(buf, sizeof buf, a >= 100 ? "%.0f" : (a >= 10 ? "%.1f" : (a >= 1 ? "%.2f" : "%.3f")), v);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  struct Line {
    std::string name, what, figure, baseline, ratio, unit, goal;
  };
  std::vector<Line> lines;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    // With exceptions off, bad JSON comes back as a discarded value. A file that cannot be opened
    // reads as empty and ends the same way, so one bad argument does not stop the others.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("benchmarks")) {
      std::fprintf(stderr, "bench_summary: %s is not benchmark output; skipped\n", argv[i]);
      continue;
    }
    for (const json& b : doc["benchmarks"]) {
      // Aggregates (mean, median and so on) would repeat the runs they sum up, and a run stopped
      // by SkipWithError has no figures to show.
      if (b.value("run_type", "") == "aggregate" || b.contains("error_occurred")) continue;
      const std::string name = b.value("name", "");
      const Row* row = nullptr;
      // The loop goes on after a match, so the last fitting row wins; a more specific pattern
      // belongs after a general one.
      for (const Row& r : kRows)
        if (std::regex_search(name, std::regex(r.benchmark))) row = &r;
      Line l;
      l.name = name;
      if (row) {
        double f = Get(doc, b, row->figure), base = Get(doc, b, row->baseline), ratio = Get(doc, b, row->ratio);
        // A figure of 30 with a reported ratio of 1.5 gives a baseline of 20. A ratio the
        // benchmark reports is kept as it is; the next line only fills a missing one, such as 12
        // ms against "=16" giving 0.75.
        if (std::isnan(base) && !std::isnan(f) && !std::isnan(ratio) && ratio != 0) base = f / ratio;
        if (std::isnan(ratio) && !std::isnan(f) && !std::isnan(base) && base != 0) ratio = f / base;
        // Comes after the two derivations, so a plain run time never gets a ratio or baseline
        // worked out from it.
        if (std::string(row->figure).empty()) f = b.value("real_time", NAN);
        l.what = row->what;
        l.figure = Num(f);
        l.baseline = Num(base);
        l.ratio = Num(ratio);
        l.unit = std::string(row->figure).empty() ? b.value("time_unit", "") : row->unit;
        l.goal = row->goal;
        // Compared with the table's own text, so a change to that row's pattern must be made here
        // too.
        if (std::string(row->benchmark) == "^BM_StartInAWindow")
          l.goal += " (now " + Num(Get(doc, b, "beyond_waits_s")) + " s)";
      } else {
        l.figure = Num(b.value("real_time", NAN));
        l.unit = b.value("time_unit", "");
        // Benchmarks outside the table: if several of these counters are present, the last in the
        // list is shown.
        for (const char* key : {"ratio", "delivery_ratio", "ratio_vs_uncached"})
          if (!std::isnan(Get(doc, b, key))) l.ratio = Num(Get(doc, b, key));
      }
      lines.push_back(l);
    }
  }
  // Start at the lengths of the headings "benchmark" and "what", so the columns never get narrower
  // than their titles.
  size_t wName = 9, wWhat = 4;
  for (const Line& l : lines) {
    wName = std::max(wName, l.name.size());
    wWhat = std::max(wWhat, l.what.size());
  }
  std::printf("\n%-*s  %-*s  %10s  %10s  %8s  %-4s  %s\n", static_cast<int>(wName), "benchmark", static_cast<int>(wWhat),
              "what", "figure", "baseline", "ratio", "unit", "goal");
  // 50 covers the fixed columns (10 + 10 + 8 + 4), the six two-space gaps and the heading "goal",
  // 48 in all, with two to spare.
  std::printf("%s\n", std::string(wName + wWhat + 50, '-').c_str());
  for (const Line& l : lines)
    std::printf("%-*s  %-*s  %10s  %10s  %8s  %-4s  %s\n", static_cast<int>(wName), l.name.c_str(),
                static_cast<int>(wWhat), l.what.c_str(), l.figure.c_str(), l.baseline.c_str(), l.ratio.c_str(),
                l.unit.c_str(), l.goal.c_str());
  // Fails only when no file gave a line; a skipped file beside a good one still ends in 0.
  return lines.empty() ? 1 : 0;
}
