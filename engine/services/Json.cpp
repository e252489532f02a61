#include "engine/services/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  // This C++ library (the browser build's) converts no floats in <charconv>: the fewest
  // significant digits that read back as f. (Past 2^24 to_chars may write the whole
  // number instead; both read back as f.)
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return std::strtod(buf, nullptr);
#else
  auto written = std::to_chars(buf, buf + sizeof buf, f);  // shortest text that reads back as f
  double d = f;
  if (written.ec == std::errc()) std::from_chars(buf, written.ptr, d);
  return d;
#endif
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
