// A read-only JSON document, parsed by nlohmann's parser into flat arrays.
//
// It holds the same values that nlohmann::json::parse would give (objects
// with their members sorted by key, the last of a repeated key winning), but
// in three allocations instead of one or more per value, so that a reader that
// walks it once and drops it pays little for the tree itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

class JsonTree;

// One value of a JsonTree; a small handle, valid while its tree lives.
class JsonValue {
 public:
  enum class Type : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

  Type type() const;
  bool isObject() const { return type() == Type::Object; }
  bool isArray() const { return type() == Type::Array; }
  bool isString() const { return type() == Type::String; }
  bool isBoolean() const { return type() == Type::Boolean; }
  bool isNumber() const {
    const Type t = type();
    return t == Type::Integer || t == Type::Unsigned || t == Type::Float;
  }
  bool isInteger() const { return type() == Type::Integer || type() == Type::Unsigned; }
  bool isFloat() const { return type() == Type::Float; }

  // A number converted as nlohmann's get<double>() does; 0 for other values.
  double asDouble() const;
  // An integer converted as nlohmann's get<long long>() does; 0 for other values.
  long long asLongLong() const;
  bool asBoolean() const;
  std::string_view asString() const;  // empty for a value that is not a string

  // Arrays and objects: the count of elements or members; 0 for other values.
  std::size_t size() const;
  // The i-th element of an array, or the value of the i-th member of an
  // object (in key order); i must be below size().
  JsonValue operator[](std::size_t i) const;
  // Objects: the key of the i-th member.
  std::string_view keyAt(std::size_t i) const;
  // Objects: the value at key; nullopt when absent or not an object.
  std::optional<JsonValue> find(std::string_view key) const;

 private:
  friend class JsonTree;
  JsonValue(const JsonTree* tree, std::size_t node) : tree_(tree), node_(node) {}

  const JsonTree* tree_;
  std::size_t node_;
};

class JsonTree {
 public:
  // Parses text strictly (one value, nothing after it but white space). A
  // fault throws what nlohmann::json::parse throws for it: json::parse_error
  // for bad syntax, json::out_of_range for a number too large for a double.
  static JsonTree parse(std::string_view text);

  JsonValue root() const { return JsonValue(this, 0); }

 private:
  friend class JsonValue;
  friend class JsonTreeBuilder;

  struct Node {
    JsonValue::Type type = JsonValue::Type::Null;
    // Strings: offset and length in chars_. Arrays and objects: the first
    // member in members_ and the count.
    std::size_t first = 0, count = 0;
    union {
      bool boolean;
      std::int64_t integer;
      std::uint64_t unsignedInteger;
      double floating;
    };
    Node() : integer(0) {}
  };
  struct Member {
    std::size_t keyOffset = 0, keyLength = 0;  // in chars_; unused in arrays
    std::size_t node = 0;
  };

  std::string_view chars(std::size_t offset, std::size_t length) const {
    return std::string_view(chars_).substr(offset, length);
  }

  std::vector<Node> nodes_;
  std::vector<Member> members_;
  std::string chars_;  // every string and key, back to back
};

}  // namespace kuis
