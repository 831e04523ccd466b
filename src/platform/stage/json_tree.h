// A read-only JSON document, parsed by nlohmann's parser into flat arrays.
//
// It holds the same values that nlohmann::json::parse would give (objects
// with their members sorted by key, the last of a repeated key winning), but
// in three arrays instead of one or more allocations per value, so that a
// reader that walks it once and drops it pays little for the tree itself. A
// tree moves but does not copy; its values stay good while it lives where it
// was when they were taken.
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

  Type type() const;  // defined below, as are the other accessors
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
  std::optional<JsonValue> findSorted(std::string_view key) const;
  friend class JsonTree;
  JsonValue(const JsonTree* tree, std::size_t node) : tree_(tree), node_(node) {}

  const JsonTree* tree_;
  std::size_t node_;
};

class JsonTree {
 public:
  JsonTree() = default;
  JsonTree(JsonTree&&) = default;
  JsonTree& operator=(JsonTree&&) = default;
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;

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
    return std::string_view(chars_.data() + offset, length);
  }

  std::vector<Node> nodes_;
  std::vector<Member> members_;
  std::string chars_;  // every string and key, back to back
};

inline JsonValue::Type JsonValue::type() const {
  return tree_->nodes_[node_].type;
}

inline std::size_t JsonValue::size() const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  return n.type == Type::Array || n.type == Type::Object ? n.count : 0;
}

inline JsonValue JsonValue::operator[](std::size_t i) const {
  return JsonValue(tree_, tree_->members_[tree_->nodes_[node_].first + i].node);
}

inline std::string_view JsonValue::keyAt(std::size_t i) const {
  const JsonTree::Member& m = tree_->members_[tree_->nodes_[node_].first + i];
  return tree_->chars(m.keyOffset, m.keyLength);
}

inline std::optional<JsonValue> JsonValue::find(std::string_view key) const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  if (n.type != Type::Object) return std::nullopt;
  const JsonTree::Member* first = tree_->members_.data() + n.first;
  const JsonTree::Member* last = first + n.count;
  // The movie's objects are small; a scan that first compares lengths beats
  // a binary search there.
  if (n.count > 16) return findSorted(key);
  for (const JsonTree::Member* m = first; m != last; ++m) {
    if (m->keyLength == key.size() && tree_->chars(m->keyOffset, m->keyLength) == key) {
      return JsonValue(tree_, m->node);
    }
  }
  return std::nullopt;
}

}  // namespace kuis
