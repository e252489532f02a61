#include "engine/input/InputScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputInternal.h"

namespace Engine {

namespace {

// One event. Kept small: a long script holds millions of them.
struct Entry {
  float time = 0;
  int line = 0;
  enum Kind : uint8_t { Down, Move, Up, Command } kind = Down;
  uint8_t finger = 0;
  float x = 0, y = 0;
  uint32_t command = 0;  // Command: index into Script::commands
};

struct CommandLine {
  std::string name;
  std::vector<std::string> args;
};

struct Script {
  bool loaded = false;
  std::vector<Entry> entries;
  size_t next = 0;
  std::vector<CommandLine> commands;  // of the script's own command lines
  // Events a command put in front of the rest of the script, in order, each with its
  // command's words: they go once run, so a long run of selects does not pile up.
  struct Step {
    Entry entry;
    CommandLine command;
  };
  std::deque<Step> inserted;

  const Entry* Peek() const {
    if (!inserted.empty()) return &inserted.front().entry;
    return next < entries.size() ? &entries[next] : nullptr;
  }
  CommandLine CommandOf(const Entry& e) const {
    return !inserted.empty() && &e == &inserted.front().entry ? inserted.front().command : commands[e.command];
  }
  void Pop() {
    if (!inserted.empty())
      inserted.pop_front();
    else
      ++next;
  }
  size_t Remaining() const { return entries.size() - next + inserted.size(); }
};
Script& Current() {
  static Script s;
  return s;
}
unsigned loads = 0;    // a command may load another script while it runs
unsigned inserts = 0;  // or put steps in front of the rest
std::map<std::string, InputScript::CommandHandler, std::less<>>& Commands() {
  static std::map<std::string, InputScript::CommandHandler, std::less<>> c;
  return c;
}

// A frame whose clock is within this of T counts as reaching it: the clock is a sum of
// float frame times and 30 frames of 1/60 s may add up to a hair under 0.5.
constexpr float kClockSlack = 1e-4f;

bool IsBuiltIn(std::string_view w) { return w == "down" || w == "move" || w == "up"; }

bool ParseFloat(std::string_view w, float& out) {
  if (w.empty() || w.size() > 64) return false;
  char buf[72];
  w.copy(buf, w.size());
  buf[w.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  out = std::strtof(buf, &end);
  return end == buf + w.size() && errno == 0 && std::isfinite(out);
}

bool ParseFinger(std::string_view s, int& out) {
  if (s.empty() || s.size() > 2) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return out < Input::maxFingers;
}

void Report(int line, const std::string& what) { Debug::LogWarning("input script line ", line, ": ", what); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The script's lines as events. Commands' words go to `commands`. With `fixedLine` every
// event reports that line (steps a command inserts report the command's line).
std::vector<Entry> Parse(std::string_view text, std::vector<CommandLine>& commands, int fixedLine = 0) {
  std::vector<Entry> out;
  bool down[Input::maxFingers] = {};
  float lastTime = 0;
  int lineNo = 0;
  std::vector<std::string_view> w;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view raw = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    const int reportLine = fixedLine ? fixedLine : lineNo;
    if (auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    w.clear();
    for (size_t i = 0; i < raw.size();) {
      while (i < raw.size() && IsSpace(raw[i])) ++i;
      size_t j = i;
      while (j < raw.size() && !IsSpace(raw[j])) ++j;
      if (j > i) w.push_back(raw.substr(i, j - i));
      i = j;
    }
    if (w.empty()) continue;

    Entry e;
    e.line = reportLine;
    if (!ParseFloat(w[0], e.time) || e.time < 0) {
      Report(reportLine, "'" + std::string(w[0]) + "' is not a time in seconds");
      continue;
    }
    if (w.size() < 2) {
      Report(reportLine, "a time with no event");
      continue;
    }
    const std::string_view cmd = w[1];
    if (IsBuiltIn(cmd)) {
      const bool withPoint = cmd != "up";
      const size_t want = withPoint ? 5 : 3;
      if (w.size() != want) {
        Report(reportLine, withPoint ? "expected 'T " + std::string(cmd) + " F X Y'" : std::string("expected 'T up F'"));
        continue;
      }
      int finger = 0;
      if (!ParseFinger(w[2], finger)) {
        Report(reportLine, "finger '" + std::string(w[2]) + "' is not 0 to 9");
        continue;
      }
      e.finger = static_cast<uint8_t>(finger);
      if (withPoint) {
        bool ok = true;
        for (int i = 0; i < 2 && ok; ++i) {
          float& v = i == 0 ? e.x : e.y;
          if (!ParseFloat(w[3 + i], v) || v < 0 || v > 1) {
            Report(reportLine, std::string(i == 0 ? "x" : "y") + " '" + std::string(w[3 + i]) +
                                   "' is not a viewport coordinate from 0 to 1");
            ok = false;
          }
        }
        if (!ok) continue;
      }
      e.kind = cmd == "down" ? Entry::Down : cmd == "move" ? Entry::Move : Entry::Up;
      bool& isDown = down[finger];
      if (e.kind == Entry::Down && isDown) {
        Report(reportLine, "finger " + std::string(w[2]) + " is already down");
        continue;
      }
      if (e.kind != Entry::Down && !isDown) {
        Report(reportLine, "finger " + std::string(w[2]) + " is not down");
        continue;
      }
      isDown = e.kind != Entry::Up;
    } else if (Commands().count(cmd)) {
      e.kind = Entry::Command;
      e.command = static_cast<uint32_t>(commands.size());
      CommandLine& c = commands.emplace_back();
      c.name = cmd;
      c.args.assign(w.begin() + 2, w.end());
    } else {
      Report(reportLine, "unknown command '" + std::string(cmd) + "'");
      continue;
    }
    if (e.time < lastTime)
      Report(reportLine, "time goes back; the event runs right after the line before it");
    lastTime = std::max(lastTime, e.time);
    out.push_back(e);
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
  s.entries = Parse(text, s.commands);
  s.loaded = true;
  return static_cast<int>(s.entries.size());
}

int InputScript::InsertNext(const std::string& text, int lineNo) {
  Script& s = Current();
  if (!s.loaded) return 0;
  std::vector<CommandLine> words;
  std::vector<Entry> parsed = Parse(text, words, std::max(lineNo, 1));
  std::vector<Script::Step> steps;
  steps.reserve(parsed.size());
  for (const Entry& e : parsed)
    steps.push_back({e, e.kind == Entry::Command ? std::move(words[e.command]) : CommandLine{}});
  s.inserted.insert(s.inserted.begin(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
  ++inserts;
  return static_cast<int>(steps.size());
}

int InputScript::Load(const std::string& path) {
  // A pipe or a terminal is fine (read once, as it comes); a directory reads as nothing.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    Stop();
    Debug::LogError("input script ", path, " is a directory, not a script file");
    return 0;
  }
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
  return s.loaded && (s.Remaining() > 0 || InputDetail::ScriptFingersDown());
}

int InputScript::RemainingEvents() { return static_cast<int>(Current().Remaining()); }

void InputScript::Pump() {
  Script& s = Current();
  const float now = Time::unscaledTime;
  while (s.loaded) {
    const Entry* next = s.Peek();
    if (!next || next->time > now + kClockSlack) break;
    const Entry e = *next;
    if (e.kind == Entry::Command) {
      // Copies: the handler may load another script, insert steps or unregister itself.
      const CommandLine line = s.CommandOf(*next);
      auto it = Commands().find(line.name);
      const auto handler = it == Commands().end() ? CommandHandler() : it->second;
      const unsigned before = loads, insertsBefore = inserts;
      s.Pop();
      bool ok = false;
      InputDetail::Publish();
      Runtime::SafeInvoke(nullptr, "input script command", [&] { ok = handler && handler(line.args, e.line); });
      if (!ok) Report(e.line, "'" + line.name + "' could not run with these arguments");
      // Steps a command planned from this frame's screen start on the next frame, once
      // what the command changed has been seen.
      if (loads != before || inserts != insertsBefore) return;
      continue;
    }
    const Vector2 pixel(e.x * static_cast<float>(Screen::width), e.y * static_cast<float>(Screen::height));
    const auto kind = e.kind == Entry::Down ? InputDetail::Kind::Down
                    : e.kind == Entry::Move ? InputDetail::Kind::Move
                                            : InputDetail::Kind::Up;
    if (!InputDetail::ApplyScriptTouch(kind, e.finger, pixel)) break;  // waits a frame
    s.Pop();
  }
}

}  // namespace Engine
