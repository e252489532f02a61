#pragma once
// JSON in the engine's serialiser form: object keys in declaration order, compact text
// (no spaces or new lines). Declare a record's fields once, next to the type and in its
// namespace:
//
//   struct Item { std::string id; int count = 0; std::vector<int> marks; };
//   ENGINE_JSON_FIELDS(Item, id, count, marks)
//
//   std::string text = Json::ToJson(item);      // {"id":"a","count":2,"marks":[1]}
//   Item back;
//   if (!Json::FromJson(text, back)) ...        // false: no change to `back`
//
// Reading keeps the current value of every field whose key is missing (so member
// initialisers are the defaults), ignores unknown keys and fails as a whole, leaving
// the target untouched, on text that does not parse or on a value of the wrong shape
// (a string where a number belongs, a fraction for an integer, a number out of the
// field's range). Nothing here throws to the caller.
//
// Supported fields: bool, integers, enums (as their integer), float, double,
// std::string, std::vector and std::map<std::string, T> of any of these, and records
// declared with ENGINE_JSON_FIELDS.
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

// How deep outside text may nest arrays and objects. Most work on a parsed value
// (writing it out, copying, comparing) recurses once a level, so a file of a hundred
// thousand nested arrays would overflow the stack; nothing the game reads or writes
// comes near this depth.
constexpr int kMaxDepth = 64;
// False when arrays and objects in the text nest deeper than `maxDepth` (brackets
// inside strings do not count). Linear, without building anything.
bool DepthWithin(std::string_view text, int maxDepth = kMaxDepth);

// Compact text. Strings that are not valid UTF-8 have the bad bytes replaced by U+FFFD.
std::string Write(const Value& v);
// False (and `out` untouched) when the text is not one complete JSON value or nests
// deeper than kMaxDepth; `why` then says which. Every reader of outside text parses
// through these.
bool Parse(std::string_view text, Value& out, std::string* why = nullptr);
bool Parse(std::string_view text, nlohmann::json& out, std::string* why = nullptr);
// The double nearest to the shortest decimal that reads back as `f`, so 0.1f is
// written as 0.1 and not 0.10000000149011612.
double FloatForText(float f);

template <class T, class = void>
struct Codec {
  // Records: the functions ENGINE_JSON_FIELDS defines, found by argument lookup.
  static void Write(Value& j, const T& v) { EngineJsonWrite(j, v); }
  static bool Read(const Value& j, T& v) { return EngineJsonRead(j, v); }
};

template <class T>
void WriteTo(Value& j, const T& v) { Codec<T>::Write(j, v); }
template <class T>
bool ReadFrom(const Value& j, T& v) { return Codec<T>::Read(j, v); }

template <>
struct Codec<bool> {
  static void Write(Value& j, bool v) { j = v; }
  static bool Read(const Value& j, bool& v) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Write(Value& j, T v) { j = v; }
  static bool Read(const Value& j, T& v) {
    if (j.is_number_unsigned()) {
      auto n = j.get<uint64_t>();
      if (!std::in_range<T>(n)) return false;
      v = static_cast<T>(n);
      return true;
    }
    if (j.is_number_integer()) {
      auto n = j.get<int64_t>();
      if (!std::in_range<T>(n)) return false;
      v = static_cast<T>(n);
      return true;
    }
    return false;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Write(Value& j, T v) { Codec<U>::Write(j, static_cast<U>(v)); }
  static bool Read(const Value& j, T& v) {
    U u{};
    if (!Codec<U>::Read(j, u)) return false;
    v = static_cast<T>(u);
    return true;
  }
};

template <>
struct Codec<float> {
  static void Write(Value& j, float v) { j = FloatForText(v); }
  static bool Read(const Value& j, float& v);
};

template <>
struct Codec<double> {
  static void Write(Value& j, double v) { j = v; }
  static bool Read(const Value& j, double& v) {
    if (!j.is_number()) return false;
    v = j.get<double>();
    return true;
  }
};

template <>
struct Codec<std::string> {
  static void Write(Value& j, const std::string& v) { j = v; }
  static bool Read(const Value& j, std::string& v) {
    if (!j.is_string()) return false;
    v = j.get_ref<const std::string&>();
    return true;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Write(Value& j, const std::vector<T>& v) {
    j = Value::array();
    for (const T& e : v) WriteTo(j.emplace_back(), e);
  }
  static bool Read(const Value& j, std::vector<T>& v) {
    if (!j.is_array()) return false;
    std::vector<T> out;
    out.reserve(j.size());
    for (const Value& e : j) {
      T item{};
      if (!ReadFrom(e, item)) return false;
      out.push_back(std::move(item));
    }
    v = std::move(out);
    return true;
  }
};

template <class T>
struct Codec<std::map<std::string, T>> {
  static void Write(Value& j, const std::map<std::string, T>& v) {
    j = Value::object();
    for (const auto& [k, e] : v) WriteTo(j[k], e);
  }
  static bool Read(const Value& j, std::map<std::string, T>& v) {
    if (!j.is_object()) return false;
    std::map<std::string, T> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      T item{};
      if (!ReadFrom(it.value(), item)) return false;
      out[it.key()] = std::move(item);
    }
    v = std::move(out);
    return true;
  }
};

template <class T>
Value ToValue(const T& v) {
  Value j;
  WriteTo(j, v);
  return j;
}

template <class T>
bool FromValue(const Value& j, T& out) {
  try {
    T read = out;  // missing keys keep what `out` holds
    if (!ReadFrom(j, read)) return false;
    out = std::move(read);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

template <class T>
std::string ToJson(const T& v) { return Write(ToValue(v)); }

template <class T>
bool FromJson(std::string_view text, T& out) {
  Value j;
  return Parse(text, j) && FromValue(j, out);
}

}  // namespace Engine::Json

// ---- field lists -------------------------------------------------------------------
// ENGINE_JSON_FOR_EACH(m, a, b, c) expands to m(a) m(b) m(c), for up to 256 names.
#define ENGINE_JSON_PARENS ()
#define ENGINE_JSON_EXPAND(...) ENGINE_JSON_EXPAND4(ENGINE_JSON_EXPAND4(ENGINE_JSON_EXPAND4(ENGINE_JSON_EXPAND4(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND4(...) ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND3(...) ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND2(...) ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND1(...) __VA_ARGS__
#define ENGINE_JSON_FOR_EACH(macro, ...) __VA_OPT__(ENGINE_JSON_EXPAND(ENGINE_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ENGINE_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ENGINE_JSON_FOR_EACH_AGAIN ENGINE_JSON_PARENS(macro, __VA_ARGS__))
#define ENGINE_JSON_FOR_EACH_AGAIN() ENGINE_JSON_FOR_EACH_STEP

#define ENGINE_JSON_WRITE_FIELD(field) ::Engine::Json::WriteTo(j[#field], v.field);
#define ENGINE_JSON_READ_FIELD(field)                                            \
  if (auto it = j.find(#field); it != j.end() && !::Engine::Json::ReadFrom(*it, v.field)) \
    return false;

// Use in the namespace of Type, after its definition; the fields must be public.
#define ENGINE_JSON_FIELDS(Type, ...)                                                      \
  [[maybe_unused]] inline void EngineJsonWrite(::Engine::Json::Value& j, const Type& v) {  \
    j = ::Engine::Json::Value::object();                                                   \
    ENGINE_JSON_FOR_EACH(ENGINE_JSON_WRITE_FIELD, __VA_ARGS__)                             \
  }                                                                                        \
  [[maybe_unused]] inline bool EngineJsonRead(const ::Engine::Json::Value& j, Type& v) {   \
    if (!j.is_object()) return false;                                                      \
    ENGINE_JSON_FOR_EACH(ENGINE_JSON_READ_FIELD, __VA_ARGS__)                              \
    return true;                                                                           \
  }
