#include "engine/services/Json.h"

#include <charconv>
#include <cmath>

namespace Engine::Json {

std::string Write(const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); }

bool Parse(std::string_view text, Value& out) {
  try {
    Value parsed = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return false;
    out = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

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
  if (std::isfinite(d) && !std::isfinite(f)) return false;  // beyond what a float holds
  v = f;
  return true;
}

}  // namespace Engine::Json
