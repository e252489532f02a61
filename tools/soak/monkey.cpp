// The monkey: writes a random input script for the game (see engine/input/InputScript.h
// and game/ui/ItemBarScript.h for the lines). One to five fingers at once touch, slide,
// flick and lift over the room, the character and the bar; every bar item is selected
// in turn, in a shuffled order; the bin is opened and fired, the gear opens the panel,
// whose rows and toggle get poked before it closes; the character is hit and revived;
// ad cards and the continue screen are closed or pressed, the game goes to the
// background and back, the simulated ad network comes and goes.
// The same seed gives the same script on every machine.
//
//   thumperoo_monkey --seed S --frames N [--items FILE] [--out FILE]
//
// --items is a list of items (items[].id): the item table by default, or a run report.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere (the standard distributions are not).
struct Rng {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
  bool Chance(double p) { return Unit() < p; }
  double Normal() {  // Box-Muller
    double u = std::max(Unit(), 1e-12), v = Unit();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[Next() % v.size()]; }
};

constexpr int kFingers = 5;           // the monkey's own fingers, 0 to 4; a select takes a free one above
constexpr double kBarTop = 200.0 / 1080.0;  // viewport height of the item bar
constexpr double kFrame = 1.0 / 60.0;

struct Point {
  double x, y;
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

class Monkey {
 public:
  Monkey(uint64_t seed, double seconds, std::vector<std::string> items)
      : rng{seed * 0x2545f4914f6cdd1dull + 1}, end(seconds), items(std::move(items)) {}

  std::string Write() {
    double t = 1.0;  // selects wait for the bar by themselves; touches before it hit the loading screen
    while (t < end - 0.5) {
      double r = rng.Unit();
      if (r < 0.44) t = Gesture(t, RoomPoint);
      else if (r < 0.55) t = Gesture(t, AnyPoint);
      else if (r < 0.70) t = Select(t);
      else if (r < 0.75) t = Hit(t);
      else if (r < 0.79) t = Command(t, "revive");  // often: a death card covers the middle of the bar
      else if (r < 0.82) t = Bin(t);
      else if (r < 0.85) t = Panel(t);
      else if (r < 0.86) t = Command(t, "press Close");  // the no-ads panel after a locked item, when it shows
      // A tap after the continue interval brings the continue screen, its button an
      // interstitial card: both cover the bar until pressed and closed.
      else if (r < 0.92) t = Command(t, "ad-close");
      else if (r < 0.98) t = Command(t, "continue");
      else if (r < 0.987) t = Command(t, "background");  // to the background and back
      else if (r < 0.997) t = Command(t, rng.Chance(0.5) ? "ad-network on" : "ad-network off");
      else t = Command(t, "update");                     // the forced-update screen, when it shows
      t += rng.Range(0.02, 0.5);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ostringstream out;
    out << "# monkey script: " << lines.size() << " lines over " << end << " s\n";
    char buf[160];
    for (auto& [time, text] : lines) {
      std::snprintf(buf, sizeof buf, "%.4f ", time);
      out << buf << text << '\n';
    }
    return out.str();
  }

 private:
  using Where = Point (*)(Rng&);

  // Mostly about the character, which hangs in the middle of the room.
  static Point RoomPoint(Rng& r) {
    if (r.Chance(0.55)) return {Clamp01(0.5 + 0.14 * r.Normal()), std::clamp(0.55 + 0.16 * r.Normal(), kBarTop, 1.0)};
    return {r.Range(0.005, 0.995), r.Range(kBarTop + 0.005, 0.995)};
  }
  // Anywhere: the bar's tabs, rows and buttons, the gear, the room's edges.
  static Point AnyPoint(Rng& r) { return {r.Unit(), r.Unit()}; }
  // Inside the open settings panel: its room and skin rows, its toggle and buttons.
  static Point PanelPoint(Rng& r) { return {r.Range(0.27, 0.73), r.Range(0.18, 0.82)}; }

  int FreeFinger(double t) {
    for (int i = 0; i < kFingers; ++i) {
      int f = (nextFinger + i) % kFingers;
      if (busyUntil[f] < t) {
        nextFinger = f + 1;
        return f;
      }
    }
    return -1;
  }

  void Touch(double t, const char* what, int f, Point p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d %.5f %.5f", what, f, Clamp01(p.x), Clamp01(p.y));
    lines.emplace_back(t, buf);
  }

  // One finger's stroke from `t`: down, a walk of moves (now and then a flick), up.
  double Stroke(double t, int f, Point p, double hold) {
    Touch(t, "down", f, p);
    double at = t;
    const double stepSize = rng.Chance(0.3) ? 0.06 : 0.015;
    while (at + 4 * kFrame < t + hold) {
      at += kFrame * rng.Int(1, 4);
      if (rng.Chance(0.06)) {
        p = {p.x + 0.25 * rng.Normal(), p.y + 0.25 * rng.Normal()};
      } else {
        p = {p.x + stepSize * rng.Normal(), p.y + stepSize * rng.Normal()};
      }
      p = {Clamp01(p.x), Clamp01(p.y)};
      Touch(at, "move", f, p);
    }
    at = std::max(at, t + hold) + kFrame;
    lines.emplace_back(at, "up " + std::to_string(f));
    busyUntil[f] = at + 2 * kFrame;
    return at;
  }

  double Hold() {
    double r = rng.Unit();
    if (r < 0.4) return rng.Range(0.03, 0.15);  // a tap
    if (r < 0.85) return rng.Range(0.3, 2.5);   // a drag
    return rng.Range(2.5, 6.0);                 // a long hold
  }

  // One to five fingers, starting a little apart, each with its own stroke.
  double Gesture(double t, Where where) {
    static constexpr std::array<double, kFingers> weights = {0.45, 0.25, 0.15, 0.10, 0.05};
    double r = rng.Unit(), acc = 0;
    int count = 0;
    while (count < kFingers - 1 && r > (acc += weights[static_cast<size_t>(count)])) ++count;
    ++count;
    double last = t;
    for (int i = 0; i < count; ++i) {
      const double start = t + (i ? rng.Range(0, 0.3) : 0);
      int f = FreeFinger(start);
      if (f < 0) break;
      last = std::max(last, Stroke(start, f, where(rng), Hold()));
    }
    // The next action may overlap the fingers still down.
    return rng.Chance(0.5) ? t + rng.Range(0.05, 0.4) : last;
  }

  double Command(double t, const std::string& text) {
    lines.emplace_back(t, text);
    return t + 0.05;
  }

  // Every item in turn, in an order shuffled afresh for each round.
  double Select(double t) {
    if (items.empty()) return t;
    if (nextItem == 0)
      for (size_t i = items.size() - 1; i > 0; --i) std::swap(items[i], items[rng.Next() % (i + 1)]);
    // As a player would, first past the continue screen when it is up (its interstitial
    // card closes itself: the soak runs with --ads-auto-close).
    if (rng.Chance(0.7)) lines.emplace_back(t, "continue"), t += 0.1;
    lines.emplace_back(t, "select " + items[nextItem]);
    nextItem = (nextItem + 1) % items.size();
    return t + rng.Range(0.5, 2.0);
  }

  double Hit(double t) {
    static const std::vector<std::string> parts = {"Head", "Body", "LeftHand", "RightHand", "LeftFoot", "RightFoot"};
    static const std::vector<std::string> kinds = {"ByGun",      "ByMelee", "ByToy",    "ByExplosion", "BySlice",
                                                   "InstantDie", "Bite",    "ByPoison", "ByVodooDoll"};
    int damage = rng.Chance(0.8) ? rng.Int(1, 30) : rng.Int(30, 400);
    return Command(t, "hit " + rng.Pick(parts) + " " + rng.Pick(kinds) + " " + std::to_string(damage));
  }

  // Opened by a tap, fired by the next while open.
  double Bin(double t) {
    lines.emplace_back(t, "press RecycleBin");
    if (rng.Chance(0.7)) lines.emplace_back(t + rng.Range(0.4, 1.2), "press RecycleBin");
    return t + 1.3;
  }

  // The gear opens the panel; a few pokes at its rows and toggle; resume or close.
  double Panel(double t) {
    lines.emplace_back(t, "press SettingsButton");
    t += 0.4;
    for (int i = rng.Int(0, 4); i > 0; --i) t = Gesture(t, PanelPoint) + 0.1;
    if (rng.Chance(0.3)) lines.emplace_back(t, "press Sound"), t += 0.3;
    lines.emplace_back(t, rng.Chance(0.5) ? "press Resume" : "press Close");
    return t + 0.3;
  }

  Rng rng;
  double end;
  std::vector<std::string> items;
  size_t nextItem = 0;
  std::array<double, kFingers> busyUntil{};
  int nextFinger = 0;
  std::vector<std::pair<double, std::string>> lines;
};

bool ParseNumber(const char* text, unsigned long long max, unsigned long long& out) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (!*text || *text == '-' || !end || *end || errno == ERANGE || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long seed = 1, frames = 600;
  std::string itemsPath = std::string(THUMPEROO_SOURCE_DIR) + "/assets/art/item_table.json", outPath;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = v != nullptr;
    if (a == "--seed" && ok) ok = ParseNumber(v, ~0ull, seed);
    else if (a == "--frames" && ok) ok = ParseNumber(v, 2147483647ull, frames);
    else if (a == "--items" && ok) itemsPath = v;
    else if (a == "--out" && ok) outPath = v;
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "usage: thumperoo_monkey --seed S --frames N [--items FILE] [--out FILE]\n");
      return 2;
    }
    ++i;
  }
  std::vector<std::string> items;
  std::ifstream in(itemsPath);
  nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  if (list.is_object() && list.contains("items") && list["items"].is_array())
    for (const auto& item : list["items"])
      if (item.is_object() && item.contains("id") && item["id"].is_string()) items.push_back(item["id"]);
  if (items.empty()) {
    std::fprintf(stderr, "thumperoo_monkey: no item ids in %s\n", itemsPath.c_str());
    return 1;
  }
  std::string script = Monkey(seed, static_cast<double>(frames) / 60.0, std::move(items)).Write();
  if (outPath.empty()) {
    std::cout << script;
    return std::cout ? 0 : 1;
  }
  std::ofstream out(outPath, std::ios::binary);
  out << script;
  return out ? 0 : 1;
}
