/*
 * JsonTree::parse runs nlohmann's event parser over the text, and the builder appends a node for
 * each value in document order, which makes the root node 0. Nodes, members and text refer to each
 * other by index and offset rather than by pointer, so the arrays may grow during the parse. The
 * JsonValue accessors follow those indexes back, checking a node's type before they read the field
 * that belongs to it.
 */
#include "platform/stage/json_tree.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kuis {

using json = nlohmann::json;
using Type = JsonValue::Type;

// Receives nlohmann's parse events and lays the values out flat. A container's
// members wait in pending_ until it closes; then they move, sorted by key for
// an object, to one contiguous run of members_.
class JsonTreeBuilder {
 public:
  JsonTreeBuilder(JsonTree& tree, std::size_t textSize) : tree_(tree) {
    // Unescaping never lengthens a string, so the text's size bounds chars_.
    tree_.chars_.reserve(textSize);
    // An estimate of one value per 8 bytes of text, so 800 bytes reserve 101 entries; denser text
    // just makes the vectors grow.
    tree_.nodes_.reserve(textSize / 8 + 1);
    tree_.members_.reserve(textSize / 8 + 1);
  }

  bool null() { return add(JsonTree::Node{}); }
  bool boolean(bool value) {
    JsonTree::Node n;
    n.type = Type::Boolean;
    n.boolean = value;
    return add(n);
  }
  // The parser reports negative integers here and the others through number_unsigned: -5 becomes
  // Integer, 5 becomes Unsigned.
  bool number_integer(json::number_integer_t value) {
    JsonTree::Node n;
    n.type = Type::Integer;
    n.integer = value;
    return add(n);
  }
  bool number_unsigned(json::number_unsigned_t value) {
    JsonTree::Node n;
    n.type = Type::Unsigned;
    n.unsignedInteger = value;
    return add(n);
  }
  bool number_float(json::number_float_t value, const std::string& /*text*/) {
    JsonTree::Node n;
    n.type = Type::Float;
    n.floating = value;
    return add(n);
  }
  bool string(std::string& value) {
    JsonTree::Node n;
    n.type = Type::String;
    // Taken before the append: with 4 bytes stored already, "red" gets first 4 and count 3.
    n.first = tree_.chars_.size();
    n.count = value.size();
    tree_.chars_ += value;
    return add(n);
  }
  bool binary(json::binary_t& /*value*/) { return true; }  // not produced by the JSON parser
  bool start_object(std::size_t /*elements*/) { return open(Type::Object); }
  // Remembers where the key lies until its value arrives, when add() puts both in one member.
  bool key(std::string& key) {
    keyOffset_ = tree_.chars_.size();
    keyLength_ = key.size();
    tree_.chars_ += key;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t /*elements*/) { return open(Type::Array); }
  bool end_array() { return close(); }

  // Thrown with its own type, as json::parse throws it.
  template <class Exception>
  [[noreturn]] bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                                const Exception& error) {
    throw error;
  }

 private:
  // An unclosed container: its node, and where its own members start in pending_, which all open
  // containers share.
  struct Open {
    std::size_t node;
    std::size_t firstPending;
  };

  bool add(const JsonTree::Node& node) {
    const std::size_t index = tree_.nodes_.size();
    tree_.nodes_.push_back(node);
    // The key is stale inside an array, where nothing reads it.
    if (!open_.empty()) pending_.push_back(JsonTree::Member{keyOffset_, keyLength_, index});
    return true;
  }
  bool open(Type type) {
    JsonTree::Node n;
    n.type = type;
    // This must come before the push to open_: the container is first filed as a member of its
    // parent, under the parent's key, before an inner key can overwrite that. The pending_ size
    // taken next then leaves that entry out.
    add(n);
    open_.push_back(Open{tree_.nodes_.size() - 1, pending_.size()});
    return true;
  }
  // Inner containers close first, so their runs come earlier in members_. For [1,[2,3]], pending_
  // holds nodes 1, 2, 3, 4 when the inner array closes; 3 and 4 move to members_ 0 and 1, and the
  // outer close then puts 1 and 2 at 2 and 3.
  bool close() {
    const Open o = open_.back();
    open_.pop_back();
    JsonTree::Node& node = tree_.nodes_[o.node];
    auto first = pending_.begin() + static_cast<std::ptrdiff_t>(o.firstPending);
    auto last = pending_.end();
    if (node.type == Type::Object) last = sortMembers(tree_.chars_, first, last);
    node.first = tree_.members_.size();
    node.count = static_cast<std::size_t>(last - first);
    tree_.members_.insert(tree_.members_.end(), first, last);
    // Cuts back to the container's start, which also discards repeated keys left beyond last, and
    // keeps the parent's waiting members.
    pending_.resize(o.firstPending);
    return true;
  }

  using Member = JsonTree::Member;

  // Sorts an object's members by key and keeps the last of each repeated key,
  // as nlohmann's object does; returns the new end.
  static std::vector<Member>::iterator sortMembers(const std::string& chars,
                                                   std::vector<Member>::iterator first,
                                                   std::vector<Member>::iterator last) {
    auto key = [&chars](const Member& m) {
      return std::string_view(chars.data() + m.keyOffset, m.keyLength);
    };
    auto less = [&](const Member& a, const Member& b) { return key(a) < key(b); };
    // Written by a tool, most objects come in order already.
    if (std::adjacent_find(first, last,
                           [&](const Member& a, const Member& b) { return !less(a, b); }) == last) {
      // No neighbours were equal or out of order, so there are no repeated keys to drop either.
      return last;
    }
    // Stability keeps equal keys in document order, so the last of a run is the last one written.
    // {"b":1,"a":2,"b":3} sorts to a:2, b:1, b:3 and ends as a:2, b:3.
    std::stable_sort(first, last, less);
    auto out = first;
    for (auto it = first; it != last; ++it) {
      if (it + 1 != last && key(*it) == key(*(it + 1))) continue;
      *out++ = *it;
    }
    return out;
  }

  JsonTree& tree_;
  std::vector<Open> open_;
  std::vector<JsonTree::Member> pending_;
  std::size_t keyOffset_ = 0, keyLength_ = 0;
};

JsonTree JsonTree::parse(std::string_view text) {
  JsonTree tree;
  JsonTreeBuilder builder(tree, text.size());
  // The result needs no check: the handlers all return true, and a fault leaves as an exception,
  // which discards the partly built tree.
  json::sax_parse(text.data(), text.data() + text.size(), &builder);
  return tree;
}

double JsonValue::asDouble() const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  switch (n.type) {
    case Type::Integer:
      return static_cast<double>(n.integer);
    case Type::Unsigned:
      // Integers beyond 2^53 may round to the nearest double.
      return static_cast<double>(n.unsignedInteger);
    case Type::Float:
      return n.floating;
    default:
      return 0;
  }
}

long long JsonValue::asLongLong() const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  switch (n.type) {
    case Type::Integer:
      return static_cast<long long>(n.integer);
    case Type::Unsigned:
      return static_cast<long long>(n.unsignedInteger);
    // A float gives 0 even when it is whole, as 2.0 is.
    default:
      return 0;
  }
}

bool JsonValue::asBoolean() const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  return n.type == Type::Boolean && n.boolean;
}

std::string_view JsonValue::asString() const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  // The view points into the tree's own text, so it must not outlive the tree.
  return n.type == Type::String ? tree_->chars(n.first, n.count) : std::string_view();
}

// Binary search, which find() uses for objects of more than 16 members. It depends on close()
// having left the keys sorted and unique.
std::optional<JsonValue> JsonValue::findSorted(std::string_view key) const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  const auto first = tree_->members_.begin() + static_cast<std::ptrdiff_t>(n.first);
  const auto last = first + static_cast<std::ptrdiff_t>(n.count);
  const auto it =
      std::lower_bound(first, last, key, [this](const JsonTree::Member& m, std::string_view k) {
        return tree_->chars(m.keyOffset, m.keyLength) < k;
      });
  // lower_bound stops at the first key not below the one sought, which may be a different key or
  // the end.
  if (it == last || tree_->chars(it->keyOffset, it->keyLength) != key) return std::nullopt;
  return JsonValue(tree_, it->node);
}

}  // namespace kuis
