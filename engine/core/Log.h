#pragma once
// The engine's console. Every line is kept in a bounded in-memory buffer that tests
// read; warnings and errors also go to stderr.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static const std::vector<LogLine>& Lines();
  static void Clear();
  // True when some kept line contains text (at the given level or any level).
  static bool Contains(std::string_view text);
  static bool Contains(LogLevel level, std::string_view text);
  static int Count(std::string_view text);
  // Echo of info lines to stdout; off in tests, on in the app.
  static inline bool echoInfo = false;
  static inline bool echoWarnings = true;
  static inline size_t capacity = 20000;
};

namespace Detail {
template <class... Args>
std::string Concat(const Args&... args) {
  std::ostringstream os;
  (os << ... << args);
  return os.str();
}
}  // namespace Detail

// Call sites read like the engine console API: Debug::Log("x = ", x).
struct Debug {
  template <class... Args>
  static void Log(const Args&... args) { Engine::Log::Write(LogLevel::Info, Detail::Concat(args...)); }
  template <class... Args>
  static void LogWarning(const Args&... args) { Engine::Log::Write(LogLevel::Warning, Detail::Concat(args...)); }
  template <class... Args>
  static void LogError(const Args&... args) { Engine::Log::Write(LogLevel::Error, Detail::Concat(args...)); }
};

}  // namespace Engine
