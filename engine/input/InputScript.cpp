#include "engine/input/InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputInternal.h"

namespace Engine {

namespace {

struct Entry {
  float time = 0;
  int line = 0;
  enum Kind { Down, Move, Up, Command } kind = Down;
  int finger = 0;
  float x = 0, y = 0;
  std::string command;
  std::vector<std::string> args;
};

struct Script {
  bool loaded = false;
  std::vector<Entry> entries;
  size_t next = 0;
};
Script& Current() {
  static Script s;
  return s;
}
unsigned loads = 0;  // a command may load another script while it runs
std::map<std::string, InputScript::CommandHandler>& Commands() {
  static std::map<std::string, InputScript::CommandHandler> c;
  return c;
}

// A frame whose clock is within this of T counts as reaching it: the clock is a sum of
// float frame times and 30 frames of 1/60 s may add up to a hair under 0.5.
constexpr float kClockSlack = 1e-4f;

bool IsBuiltIn(const std::string& w) { return w == "down" || w == "move" || w == "up"; }

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool ParseFinger(const std::string& s, int& out) {
  if (s.empty() || s.size() > 2) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::atoi(s.c_str());
  return out < Input::maxFingers;
}

void Report(int line, const std::string& what) { Debug::LogWarning("input script line ", line, ": ", what); }

std::vector<Entry> Parse(const std::string& text) {
  std::vector<Entry> out;
  bool down[Input::maxFingers] = {};
  float lastTime = 0;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    if (w.empty()) continue;

    Entry e;
    e.line = lineNo;
    if (!ParseFloat(w[0], e.time) || e.time < 0) {
      Report(lineNo, "'" + w[0] + "' is not a time in seconds");
      continue;
    }
    if (w.size() < 2) {
      Report(lineNo, "a time with no event");
      continue;
    }
    const std::string& cmd = w[1];
    if (IsBuiltIn(cmd)) {
      const bool withPoint = cmd != "up";
      const size_t want = withPoint ? 5 : 3;
      if (w.size() != want) {
        Report(lineNo, withPoint ? "expected 'T " + cmd + " F X Y'" : std::string("expected 'T up F'"));
        continue;
      }
      if (!ParseFinger(w[2], e.finger)) {
        Report(lineNo, "finger '" + w[2] + "' is not 0 to 9");
        continue;
      }
      if (withPoint) {
        bool ok = true;
        for (int i = 0; i < 2 && ok; ++i) {
          float& v = i == 0 ? e.x : e.y;
          if (!ParseFloat(w[3 + i], v) || v < 0 || v > 1) {
            Report(lineNo, std::string(i == 0 ? "x" : "y") + " '" + w[3 + i] + "' is not a viewport coordinate from 0 to 1");
            ok = false;
          }
        }
        if (!ok) continue;
      }
      e.kind = cmd == "down" ? Entry::Down : cmd == "move" ? Entry::Move : Entry::Up;
      bool& isDown = down[e.finger];
      if (e.kind == Entry::Down && isDown) {
        Report(lineNo, "finger " + w[2] + " is already down");
        continue;
      }
      if (e.kind != Entry::Down && !isDown) {
        Report(lineNo, "finger " + w[2] + " is not down");
        continue;
      }
      isDown = e.kind != Entry::Up;
    } else if (Commands().count(cmd)) {
      e.kind = Entry::Command;
      e.command = cmd;
      e.args.assign(w.begin() + 2, w.end());
    } else {
      Report(lineNo, "unknown command '" + cmd + "'");
      continue;
    }
    if (e.time < lastTime)
      Report(lineNo, "time goes back; the event runs right after the line before it");
    lastTime = std::max(lastTime, e.time);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

bool InputScript::RegisterCommand(const std::string& name, CommandHandler handler) {
  if (IsBuiltIn(name) || name.empty() || !handler) return false;
  Commands()[name] = std::move(handler);
  return true;
}

void InputScript::UnregisterCommand(const std::string& name) { Commands().erase(name); }

int InputScript::LoadFromString(const std::string& text) {
  Script& s = Current();
  s = Script{};
  ++loads;
  s.entries = Parse(text);
  s.loaded = true;
  return static_cast<int>(s.entries.size());
}

int InputScript::Load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    Stop();
    Debug::LogError("input script not found or unreadable: ", path);
    return 0;
  }
  std::ostringstream text;
  text << f.rdbuf();
  int n = LoadFromString(text.str());
  Debug::Log("input script ", path, ": ", n, " events");
  return n;
}

void InputScript::Stop() {
  Current() = Script{};
  ++loads;
}

bool InputScript::IsRunning() {
  const Script& s = Current();
  return s.loaded && (s.next < s.entries.size() || InputDetail::ScriptFingersDown());
}

int InputScript::RemainingEvents() {
  const Script& s = Current();
  return static_cast<int>(s.entries.size() - s.next);
}

void InputScript::Pump() {
  Script& s = Current();
  const float now = Time::unscaledTime;
  while (s.loaded && s.next < s.entries.size()) {
    const Entry& e = s.entries[s.next];
    if (e.time > now + kClockSlack) break;
    if (e.kind == Entry::Command) {
      auto it = Commands().find(e.command);
      // Copies: the handler may load another script or unregister itself.
      const auto handler = it == Commands().end() ? CommandHandler() : it->second;
      const Entry entry = e;
      const unsigned before = loads;
      ++s.next;
      bool ok = false;
      InputDetail::Publish();
      Runtime::SafeInvoke(nullptr, "input script command", [&] { ok = handler && handler(entry.args, entry.line); });
      if (!ok) Report(entry.line, "'" + entry.command + "' could not run with these arguments");
      if (loads != before) return;
      continue;
    }
    const Vector2 pixel(e.x * static_cast<float>(Screen::width), e.y * static_cast<float>(Screen::height));
    const auto kind = e.kind == Entry::Down ? InputDetail::Kind::Down
                    : e.kind == Entry::Move ? InputDetail::Kind::Move
                                            : InputDetail::Kind::Up;
    if (!InputDetail::ApplyScriptTouch(kind, e.finger, pixel)) break;  // waits a frame
    ++s.next;
  }
}

}  // namespace Engine
