/*
 * Writes JSON values as compact text and parses text back under a nesting limit. Both Parse
 * overloads share one template, which scans the depth first, parses into a local value and moves
 * it to the caller only on success. FloatForText and the float Read are the two directions of a
 * float field.
 */
#include "engine/services/Json.h"

#include <charconv>
#include <cmath>

namespace Engine::Json {

std::string Write(const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); }

bool DepthWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[1]]" passes and "[[[" fails at its third bracket. A closer at depth 0
      // is ignored here and left for the parser to reject.
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

namespace {
template <class J>
bool ParseAny(std::string_view text, J& out, std::string* why) {
  auto fail = [why](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  if (!DepthWithin(text)) return fail("nested deeper than " + std::to_string(kMaxDepth) + " levels");
  try {
    J parsed = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return fail("not valid JSON");
    out = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    return fail("out of memory");
  }
}
}  // namespace

bool Parse(std::string_view text, Value& out, std::string* why) { return ParseAny(text, out, why); }
bool Parse(std::string_view text, nlohmann::json& out, std::string* why) { return ParseAny(text, out, why); }

double FloatForText(float f) {
  if (!std::isfinite(f)) return f;
  char buf[32];
  auto written = std::to_chars(buf, buf + sizeof buf, f);  // shortest text that reads back as f
  double d = f;
  if (written.ec == std::errc()) std::from_chars(buf, written.ptr, d);
  return d;
}

bool Codec<float>::Read(const Value& j, float& v) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  auto f = static_cast<float>(d);
  // 1e39 is finite as a double but past the largest float, about 3.4e38, so it is refused and v
  // keeps its value.
  if (std::isfinite(d) && !std::isfinite(f)) return false;  // beyond what a float holds
  v = f;
  return true;
}

}  // namespace Engine::Json
