// The flat JSON tree: the values nlohmann's own parse gives, and the very
// fault it throws, whether the text is parsed whole or cut into pieces that
// threads parse at once.
#include "platform/stage/json_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace kuis {
namespace {

using nlohmann::json;

json toJson(JsonValue v) {
  switch (v.type()) {
    case JsonValue::Type::Null:
      return nullptr;
    case JsonValue::Type::Boolean:
      return v.asBoolean();
    case JsonValue::Type::Integer:
      return static_cast<json::number_integer_t>(v.asLongLong());
    case JsonValue::Type::Unsigned:
      return static_cast<json::number_unsigned_t>(v.asLongLong());
    case JsonValue::Type::Float:
      return v.asDouble();
    case JsonValue::Type::String:
      return std::string(v.asString());
    case JsonValue::Type::Array: {
      json out = json::array();
      for (std::size_t i = 0; i < v.size(); ++i) out.push_back(toJson(v[i]));
      return out;
    }
    case JsonValue::Type::Object: {
      json out = json::object();
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string key(v.keyAt(i));
        EXPECT_EQ(out.count(key), 0u) << "key " << key << " twice";
        EXPECT_EQ(v.find(key).has_value(), true) << key;
        out[key] = toJson(v[i]);
      }
      EXPECT_FALSE(v.find("no such key").has_value());
      return out;
    }
  }
  return "?";
}

// What a parse gives, as text: the value (numbers keep their kind in the
// dump: 1 and 1.0 differ) or the fault's kind and message.
template <class Parse>
std::string outcome(Parse parse) {
  try {
    return "value " + parse().dump();
  } catch (const json::parse_error& e) {
    return std::string("parse_error ") + e.what() + " at " + std::to_string(e.byte);
  } catch (const json::exception& e) {
    return std::string("exception ") + e.what();
  }
}

std::string expected(const std::string& text) {
  return outcome([&] { return json::parse(text); });
}

std::string cutInto(const std::string& text, unsigned threads, std::size_t pieceBytes) {
  return outcome([&] {
    const JsonTree tree = JsonTree::parse(text, JsonParseOptions{threads, pieceBytes});
    return toJson(tree.root());
  });
}

// Cut into pieces of a few bytes, so that every member and element is a cut.
void expectSameEverywhere(const std::string& text) {
  const std::string want = expected(text);
  EXPECT_EQ(cutInto(text, 1, 1), want) << text;
  for (std::size_t piece : {1, 8, 40}) {
    EXPECT_EQ(cutInto(text, 3, piece), want) << text << " in pieces of " << piece;
  }
}

TEST(JsonTree, GivesNlohmannsValues) {
  for (const char* text : {
           R"({"b": [1, -2, 3.0, 1e3, 18446744073709551615, -9223372036854775808],
               "a": {"y": "s,t]", "x": [[], {}, [{"q": null}], true, false]},
               "c": "\"quoted\", [bracketed] {braced} \\", "d": [",", "]", "\\\\", "\""],
               "e": {"\u00e9": "\ud83d\ude00", "k\"ey": 1, "": 2}, "f": 0})",
           // A repeated key keeps its last value, here and inside a cut object.
           R"({"a": 1, "o": {"k": 1, "j": [1, 2], "k": 2, "k": {"z": 3}}, "a": [1, 2]})",
           // Plain keys are cut at; a key with an escape is not, nor is anything
           // but an object.
           R"({"p\u0061th": [1, 2, 3], "q": [4, 5, 6]})",
           R"([{"a": 1}, {"b": 2}, {"c": [3, 4]}])",
           " \t\r\n{ \"a\" \n:\n [ 1 ,\n 2 ] , \"b\" : { \"c\" : 3 , \"d\" : 4 } } \n",
           R"({})",
           R"({"only": "one"})",
           R"("just a string")",
       }) {
    expectSameEverywhere(text);
  }
}

TEST(JsonTree, CutsAnObjectWithPlainKeysOnly) {
  auto pieces = [](const char* text) {
    return JsonTree::parse(text, JsonParseOptions{2, 1}).pieceCount();
  };
  // A piece for each member, and more for the runs of the longer list.
  EXPECT_GT(pieces(R"({"a": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], "b": 0})"), 2u);
  EXPECT_EQ(pieces(R"({"p\u0061th": [1, 2, 3], "q": [4, 5, 6]})"), 0u);
  EXPECT_EQ(pieces(R"([{"a": [1, 2, 3]}, {"b": 2}])"), 0u);
}

TEST(JsonTree, ThrowsNlohmannsFaults) {
  for (const char* text : {
           // Separators that a cut would otherwise paper over.
           R"({"a": [,1], "b": 2})",
           R"({"a": [1,], "b": 2})",
           R"({"a": [1,,2], "b": 2})",
           R"({"a": {"x": 1,}, "b": 2})",
           R"({"a": {,"x": 1}, "b": 2})",
           R"({"a": 1,, "b": 2})",
           R"({,"a": 1})",
           R"({"a": 1,})",
           // Brackets that do not pair.
           R"({"a": [1, 2}, "b": 2})",
           R"({"a": {"x": 1]], "b": 2})",
           R"({"a": [1, 2], "b": 2)",
           R"({"a": [1, 2], "b": 2}})",
           // Strings and keys.
           R"({"a": "x,y, "b": 2})",
           R"({"a": ["x\"], "b": 2})",
           "{\"a\x01\": 1, \"b\": 2}",
           R"({"a" 1, "b": 2})",
           R"({"a": 1 "b": 2})",
           R"({a: 1, "b": 2})",
           R"({"a": 1} x)",
           "{\"a\":\xef\xbb\xbf"
           "1, \"b\": 2}",  // a byte order mark inside
           R"({"a": [1, 2], "b": 1e400})",
           R"({"a": [1, 2], "b": [tru, 2]})",
           "",
           "{",
       }) {
    ASSERT_NE(expected(text).rfind("value", 0), 0u) << text;
    expectSameEverywhere(text);
  }
}

// Every byte of a small movie-like text broken in turn: a cut parse agrees
// with a whole one on each, be it a value or a fault.
TEST(JsonTree, AgreesWithAWholeParseOnBrokenTexts) {
  const std::string good =
      R"({"format": "m", "list": [{"n": "a,b", "f": [1, 2]}, {"n": "c\"]", "f": [3, 4]},)"
      R"( {"n": "\\", "f": []}], "map": {"x": [{"r": [0, 0, 1, 1]}], "y": [{"u": "x"}],)"
      R"( "x": []}, "tail": 7})";
  ASSERT_EQ(expected(good).rfind("value", 0), 0u);
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (const char* change : {",", "]", "}", "\"", "\\", "[", ":", " ", ""}) {
      const std::string text = good.substr(0, at) + change + good.substr(at + 1);
      ASSERT_EQ(cutInto(text, 2, 1), expected(text)) << text;
    }
  }
}

TEST(JsonTree, TheGamesMovieCutMatchesItWhole) {
  std::ifstream in(KUIS_DEFAULT_MOVIE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_EQ(cutInto(text.str(), 4, 16 * 1024), expected(text.str()));
  // Cut indeed: at each member and inside the large lists.
  const JsonTree tree = JsonTree::parse(text.str(), JsonParseOptions{4, 16 * 1024});
  EXPECT_GT(tree.pieceCount(), tree.root().size());
}

}  // namespace
}  // namespace kuis
