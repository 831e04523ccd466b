// The flat JSON tree: the values nlohmann's own parse gives, and the very
// fault it throws.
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

std::string parsed(const std::string& text) {
  return outcome([&] {
    const JsonTree tree = JsonTree::parse(text);
    return toJson(tree.root());
  });
}

TEST(JsonTree, GivesNlohmannsValues) {
  for (const char* text : {
           R"({"b": [1, -2, 3.0, 1e3, 18446744073709551615, -9223372036854775808],
               "a": {"y": "s,t]", "x": [[], {}, [{"q": null}], true, false]},
               "c": "\"quoted\", [bracketed] {braced} \\", "d": [",", "]", "\\\\", "\""],
               "e": {"\u00e9": "\ud83d\ude00", "k\"ey": 1, "": 2}, "f": 0})",
           // A repeated key keeps its last value, at the top and nested.
           R"({"a": 1, "o": {"k": 1, "j": [1, 2], "k": 2, "k": {"z": 3}}, "a": [1, 2]})",
           // An escaped key is stored unescaped, and sorted as such.
           R"({"p\u0061th": [1, 2, 3], "q": [4, 5, 6], "pa": 0})",
           R"([{"a": 1}, {"b": 2}, {"c": [3, 4]}])",
           " \t\r\n{ \"a\" \n:\n [ 1 ,\n 2 ] , \"b\" : { \"c\" : 3 , \"d\" : 4 } } \n",
           R"({})",
           R"({"only": "one"})",
           R"("just a string")",
       }) {
    EXPECT_EQ(parsed(text), expected(text)) << text;
  }
}

TEST(JsonTree, ThrowsNlohmannsFaults) {
  for (const char* text : {
           // Separators missing, doubled or left over.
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
    EXPECT_EQ(parsed(text), expected(text)) << text;
  }
}

// Every byte of a small movie-like text broken in turn: the tree agrees with
// nlohmann's parse on each, be it a value or a fault.
TEST(JsonTree, AgreesWithNlohmannOnBrokenTexts) {
  const std::string good =
      R"({"format": "m", "list": [{"n": "a,b", "f": [1, 2]}, {"n": "c\"]", "f": [3, 4]},)"
      R"( {"n": "\\", "f": []}], "map": {"x": [{"r": [0, 0, 1, 1]}], "y": [{"u": "x"}],)"
      R"( "x": []}, "tail": 7})";
  ASSERT_EQ(expected(good).rfind("value", 0), 0u);
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (const char* change : {",", "]", "}", "\"", "\\", "[", ":", " ", ""}) {
      const std::string text = good.substr(0, at) + change + good.substr(at + 1);
      ASSERT_EQ(parsed(text), expected(text)) << text;
    }
  }
}

TEST(JsonTree, GivesNlohmannsValuesForTheGamesMovie) {
  std::ifstream in(KUIS_DEFAULT_MOVIE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_EQ(parsed(text.str()), expected(text.str()));
}

}  // namespace
}  // namespace kuis
