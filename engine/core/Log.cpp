/*
 * Appends each message to one shared list before echoing it by level, info to stdout and the rest
 * to stderr. The searches scan that same list, so they see only lines that trimming and Clear have
 * left.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {

static std::vector<LogLine>& Store() {
  static std::vector<LogLine> lines;
  return lines;
}

void Log::Write(LogLevel level, std::string_view text) {
  auto& lines = Store();
  // At the default capacity, a write that finds 20000 lines drops the oldest 10000 and then
  // appends, leaving 10001. Dropping half at once keeps the costly front erase rare.
  if (lines.size() >= capacity) lines.erase(lines.begin(), lines.begin() + static_cast<long>(lines.size() / 2));
  lines.push_back({level, std::string(text)});
  if (level == LogLevel::Info) {
    // A string_view need not be zero-terminated, hence the explicit length.
    if (echoInfo) std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
  } else if (echoWarnings) {
    std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Warning ? "warning" : "error",
                 static_cast<int>(text.size()), text.data());
  }
}

const std::vector<LogLine>& Log::Lines() { return Store(); }
void Log::Clear() { Store().clear(); }

bool Log::Contains(std::string_view text) {
  for (auto& l : Store())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool Log::Contains(LogLevel level, std::string_view text) {
  for (auto& l : Store())
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int Log::Count(std::string_view text) {
  int n = 0;
  for (auto& l : Store())
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace Engine
