/*
 * Checks how records become JSON text and back, and what the reader refuses. Two sample record
 * types declare their fields once through a macro, and writing and reading both work from that
 * declaration. A read either succeeds, leaving absent fields alone, or fails with the target
 * unchanged. Nesting depth is limited as well, so very deep text fails with a reason instead of
 * exhausting the stack.
 */
#include "engine/services/Json.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace records {

// Written as its number, so changing a value would change the meaning of text that is already
// stored.
enum class Unlock : int { Free = 0, Ads = 1 };

struct Entry {
  std::string id;
  Unlock unlockType = Unlock::Free;
  int adsRequired = 0;
  int adsWatched = 0;
  // Memberwise equality lets tests compare whole records, so a newly added field is covered
  // without further work.
  bool operator==(const Entry&) const = default;
};
ENGINE_JSON_FIELDS(Entry, id, unlockType, adsRequired, adsWatched)

struct Record {
  std::string current = "";
  bool isNew = true;
  std::vector<Entry> entries;
  int score = 0;
  float volume = 0.8f;
  std::map<std::string, int> table;
  bool operator==(const Record&) const = default;
};
// Keys are written in the order listed here, which one test compares character by character.
ENGINE_JSON_FIELDS(Record, current, isNew, entries, score, volume, table)

}  // namespace records

using namespace Engine;
using records::Entry;
using records::Record;
using records::Unlock;

namespace {

Record Sample() {
  Record r;
  r.current = "gold";
  r.entries = {{"katana", Unlock::Ads, 3, 1}, {"saw", Unlock::Free, 0, 0}};
  r.score = 7;
  // 0.1 has no exact float form, so this shows that the short text 0.1 is written rather than a
  // long widened value.
  r.volume = 0.1f;
  // Given out of order on purpose: std::map sorts its keys, so the text has a before b.
  r.table = {{"b", 2}, {"a", 1}};
  return r;
}

TEST(JsonTest, WritesKeysInDeclarationOrderWithoutSpaces) {
  EXPECT_EQ(Json::ToJson(Sample()),
            R"({"current":"gold","isNew":true,"entries":[{"id":"katana","unlockType":1,"adsRequired":3,)"
            R"("adsWatched":1},{"id":"saw","unlockType":0,"adsRequired":0,"adsWatched":0}],"score":7,)"
            R"("volume":0.1,"table":{"a":1,"b":2}})");
}

TEST(JsonTest, ReadsBackWhatItWrote) {
  Record back;
  ASSERT_TRUE(Json::FromJson(Json::ToJson(Sample()), back));
  EXPECT_EQ(back, Sample());
  // Text that needs escaping survives too.
  Record odd;
  // The nul is added as a single char because a string literal containing it would be cut off
  // there when appended.
  odd.current = std::string("quote \" back \\ new\nline tab\t nul ") + '\0' + " ünï 🎈";
  ASSERT_TRUE(Json::FromJson(Json::ToJson(odd), back));
  EXPECT_EQ(back.current, odd.current);
}

TEST(JsonTest, MissingKeysKeepTheirDefaultsAndUnknownKeysAreIgnored) {
  Record r;
  ASSERT_TRUE(Json::FromJson(R"({"score":3,"somethingNew":[1,2]})", r));
  Record expected;
  expected.score = 3;
  EXPECT_EQ(r, expected);
  // A record written before a field existed: the field keeps the value it had.
  r.isNew = true;
  ASSERT_TRUE(Json::FromJson(R"({"entries":[{"id":"x"}]})", r));
  EXPECT_TRUE(r.isNew);
  ASSERT_EQ(r.entries.size(), 1u);
  // Only id was given, so the other members come from the defaults of a new Entry.
  EXPECT_EQ(r.entries[0], (Entry{"x", Unlock::Free, 0, 0}));
}

TEST(JsonTest, WrongShapesAndBadTextAreRejectedWithoutTouchingTheTarget) {
  const char* cases[] = {
      R"({"score":"3"})",             // string for a number
      R"({"score":1.5})",             // fraction for an integer
      R"({"score":3000000000})",      // beyond a 32-bit integer
      R"({"isNew":1})",               // number for a bool
      R"({"current":null})",          // null for a string
      R"({"entries":{}})",            // object for a list
      R"({"entries":[1]})",           // number for a record
      R"({"entries":[{"adsWatched":"1"}]})",
      R"({"volume":1e60})",           // beyond a float
      R"({"table":{"a":"1"}})",
      R"([1,2])",                     // not an object at all
      R"({"score":3)",                // cut short
      R"({"score":3} trailing)",
      "",
      "not json",
  };
  for (const char* text : cases) {
    // Starts from non-default values so that a partial read would show. For the text with trailing
    // words, a reader that stored fields first would leave score at 3 instead of 7.
    Record r = Sample();
    EXPECT_FALSE(Json::FromJson(text, r)) << text;
    EXPECT_EQ(r, Sample()) << text;
  }
}

TEST(JsonTest, ValuesAndParsingHelpers) {
  Json::Value v;
  EXPECT_FALSE(Json::Parse("{", v));
  ASSERT_TRUE(Json::Parse(R"({"z":1,"a":[true,null]})", v));
  // z stays ahead of a, so the value type keeps insertion order instead of sorting.
  EXPECT_EQ(Json::Write(v), R"({"z":1,"a":[true,null]})") << "parsed objects keep their order";
  std::map<std::string, int> table;
  EXPECT_TRUE(Json::FromJson(R"({"katana":2,"saw":0})", table));
  EXPECT_EQ(table.at("katana"), 2);
  std::vector<float> floats{0.3f, -2.5f, 1e-7f};
  std::vector<float> back;
  ASSERT_TRUE(Json::FromJson(Json::ToJson(floats), back));
  // Exact comparison is intended: the short text has to read back to the very same float.
  EXPECT_EQ(back, floats);
  EXPECT_EQ(Json::ToJson(floats), "[0.3,-2.5,1e-07]");
}

TEST(JsonTest, TextNestedPastTheLimitIsRejectedBeforeAnythingRecursesOverIt) {
  // Repeats the opening text depth times and then the closing text as often, so depth 2 with
  // brackets gives [[]].
  auto nested = [](int depth, const std::string& open, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // The limit itself is accepted and one level more is refused, which pins the boundary exactly.
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {nested(Json::kMaxDepth, "[", "]"), true},
      {nested(Json::kMaxDepth + 1, "[", "]"), false},
      {nested(100000, "[", "]"), false},
      {nested(100000, R"({"a":)", "}"), false},
      {"[\"" + std::string(200, '[') + "\"]", true},  // brackets inside a string do not nest
      {R"(["\"[[[[", 1])", true},
  };
  for (const auto& c : cases) {
    Json::Value v;
    // Only the first 40 characters are shown on failure, as some of the texts are hundreds of
    // thousands long.
    EXPECT_EQ(Json::Parse(c.text, v), c.ok) << c.text.substr(0, 40);
  }
  std::string why;
  // Parse also accepts the library's ordinary value type, and can report why it failed.
  nlohmann::json plain;
  EXPECT_FALSE(Json::Parse(nested(100000, "[", "]"), plain, &why));
  EXPECT_NE(why.find("nested"), std::string::npos) << why;
}

}  // namespace
