#include "platform/stage/json_tree.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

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
    n.first = tree_.chars_.size();
    n.count = value.size();
    tree_.chars_ += value;
    return add(n);
  }
  bool binary(json::binary_t& /*value*/) { return true; }  // not produced by the JSON parser
  bool start_object(std::size_t /*elements*/) { return open(Type::Object); }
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
    add(n);
    open_.push_back(Open{tree_.nodes_.size() - 1, pending_.size()});
    return true;
  }
  bool close() {
    const Open o = open_.back();
    open_.pop_back();
    JsonTree::Node& node = tree_.nodes_[o.node];
    auto first = pending_.begin() + static_cast<std::ptrdiff_t>(o.firstPending);
    auto last = pending_.end();
    if (node.type == Type::Object) last = JsonTree::sortMembers(tree_.chars_, first, last);
    node.first = tree_.members_.size();
    node.count = static_cast<std::size_t>(last - first);
    tree_.members_.insert(tree_.members_.end(), first, last);
    pending_.resize(o.firstPending);
    return true;
  }

  JsonTree& tree_;
  std::vector<Open> open_;
  std::vector<JsonTree::Member> pending_;
  std::size_t keyOffset_ = 0, keyLength_ = 0;
};

std::vector<JsonTree::Member>::iterator JsonTree::sortMembers(const std::string& chars,
                                                              std::vector<Member>::iterator first,
                                                              std::vector<Member>::iterator last) {
  auto key = [&chars](const Member& m) {
    return std::string_view(chars.data() + m.keyOffset, m.keyLength);
  };
  auto less = [&](const Member& a, const Member& b) { return key(a) < key(b); };
  // Written by a tool, most objects come in order already.
  if (std::adjacent_find(first, last,
                         [&](const Member& a, const Member& b) { return !less(a, b); }) == last) {
    return last;
  }
  std::stable_sort(first, last, less);
  auto out = first;
  for (auto it = first; it != last; ++it) {
    if (it + 1 != last && key(*it) == key(*(it + 1))) continue;
    *out++ = *it;
  }
  return out;
}

JsonTree JsonTree::parseWhole(std::string_view text) {
  JsonTree tree;
  JsonTreeBuilder builder(tree, text.size());
  json::sax_parse(text.data(), text.data() + text.size(), &builder);
  return tree;
}

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One stretch of the text that is parsed apart: a member's value as it
// stands, or a run of an array's elements or an object's members, put
// between the brackets of its container.
struct Piece {
  std::size_t begin = 0, end = 0;
  char open = 0, close = 0;  // 0 for a value
};

// A member of the top-level object, once the cut has passed it.
struct TopMember {
  std::string_view key;
  std::size_t firstPiece = 0, pieceCount = 0;
  char split = 0;  // '[' or '{' when the value was cut into runs
};

// The pieces found so far, taken in turn by the threads that parse them.
class PieceQueue {
 public:
  void push(const Piece& piece) {
    {
      std::lock_guard lock(mutex_);
      pieces_.push_back(piece);
    }
    ready_.notify_one();
  }
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }
  // The next piece and its index; nullopt once closed and all taken.
  std::optional<std::pair<std::size_t, Piece>> take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return next_ < pieces_.size() || closed_; });
    if (next_ == pieces_.size()) return std::nullopt;
    const std::size_t k = next_++;
    return std::make_pair(k, pieces_[k]);
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Piece> pieces_;
  std::size_t next_ = 0;
  bool closed_ = false;
};

}  // namespace

// Cuts a text into pieces and parses them on several threads while the cut
// goes on, then joins the trees. Nothing rests on the cut being right: the
// text between the pieces is checked here and each piece is parsed strictly,
// so when all succeed the text is valid and its values are the pieces'
// values. (A run must not come back empty, or "[,1]" would pass as "[]" and
// "[1]".) Any doubt, and the caller parses the text whole.
class JsonTreeJoiner {
 public:
  static std::optional<JsonTree> parse(std::string_view text, const JsonParseOptions& options) {
    PieceQueue queue;
    std::atomic<bool> failed{false};
    std::vector<std::vector<std::pair<std::size_t, JsonTree>>> done(options.threads);
    auto work = [&](std::vector<std::pair<std::size_t, JsonTree>>& parsed) {
      std::string wrapped;
      while (auto job = queue.take()) {
        if (failed) continue;  // taken only to let the queue drain
        const Piece& p = job->second;
        const std::string_view body = text.substr(p.begin, p.end - p.begin);
        try {
          if (p.open == 0) {
            parsed.emplace_back(job->first, JsonTree::parseWhole(body));
          } else {
            wrapped.assign(1, p.open);
            wrapped += body;
            wrapped += p.close;
            parsed.emplace_back(job->first, JsonTree::parseWhole(wrapped));
            if (parsed.back().second.nodes_[0].count == 0) failed = true;
          }
        } catch (...) {
          failed = true;
        }
      }
    };
    std::vector<TopMember> members;
    std::size_t pieceCount = 0;
    {
      // Closes the queue and waits for the helpers however this block ends.
      struct Helpers {
        PieceQueue& queue;
        std::vector<std::thread> threads;
        ~Helpers() {
          queue.close();
          for (std::thread& t : threads) t.join();
        }
      } helpers{queue, {}};
      try {
        for (unsigned t = 1; t < options.threads; ++t) {
          helpers.threads.emplace_back(work, std::ref(done[t]));
        }
      } catch (const std::system_error&) {
        // No more threads to be had: the ones there are do the work.
      }
      const std::size_t target =
          std::max(options.minPieceBytes, text.size() / (std::size_t{options.threads} * 3));
      if (!cut(text, target, queue, members, pieceCount)) failed = true;
      queue.close();
      work(done[0]);
    }
    if (failed || pieceCount < 2) return std::nullopt;
    std::vector<JsonTree> parts(pieceCount);
    for (auto& parsed : done) {
      for (auto& [k, tree] : parsed) parts[k] = std::move(tree);
    }
    return join(members, std::move(parts));
  }

 private:
  // Goes through the text once, handing out pieces as it finds them: the
  // value of each member of the top-level object, or runs of about target
  // bytes of the elements or members of a large array or object there.
  // False when the text is not such an object with plain keys (printable
  // ASCII, no escapes), which is all the join handles.
  static bool cut(std::string_view text, std::size_t target, PieceQueue& queue,
                  std::vector<TopMember>& members, std::size_t& pieceCount) {
    const char* const base = text.data();
    const char* const end = base + text.size();
    const char* p = base;
    while (p < end && isSpace(*p)) ++p;
    if (p == end || *p != '{') return false;

    auto push = [&](const Piece& piece) {
      queue.push(piece);
      ++pieceCount;
    };
    // The member being passed.
    std::size_t memberBegin = 0, colon = std::string_view::npos, runBegin = 0;
    std::size_t firstPiece = 0;
    char open = 0, close = 0;  // the brackets of the member's value, once known
    bool cutOnce = false;
    auto finishMember = [&](std::size_t memberEnd) {
      if (colon == std::string_view::npos) return false;
      std::size_t at = memberBegin;
      while (at < colon && isSpace(text[at])) ++at;
      if (at == colon || text[at] != '"') return false;
      const std::size_t keyBegin = ++at;
      while (at < colon && text[at] != '"') {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c > 0x7e || c == '\\') return false;
        ++at;
      }
      if (at == colon) return false;
      TopMember member{text.substr(keyBegin, at - keyBegin), firstPiece, 0, 0};
      for (++at; at < colon && isSpace(text[at]);) ++at;
      if (at != colon) return false;
      if (!cutOnce) {
        // nlohmann skips a byte order mark that starts its input, and one
        // here starts a piece but not the text.
        if (static_cast<unsigned char>(text[colon + 1]) == 0xef) return false;
        push(Piece{colon + 1, memberEnd});
      } else {
        std::size_t last = memberEnd;
        while (last > runBegin && isSpace(text[last - 1])) --last;
        if (last == runBegin || text[last - 1] != close) return false;
        push(Piece{runBegin, last - 1, open, close});
        member.split = open;
      }
      member.pieceCount = pieceCount - firstPiece;
      members.push_back(member);
      memberBegin = memberEnd + 1;
      colon = std::string_view::npos;
      firstPiece = pieceCount;
      open = close = 0;
      cutOnce = false;
      return true;
    };

    int depth = 0;
    for (; p < end; ++p) {
      switch (*p) {
        case '"':
          // To the closing quote: the next one after an even run of backslashes.
          for (const char* q = p + 1;; q = p + 1) {
            p = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
            if (!p) return false;
            const char* s = p;
            while (s[-1] == '\\') --s;  // stops at the opening quote at the latest
            if ((p - s) % 2 == 0) break;
          }
          break;
        case '{':
        case '[':
          ++depth;
          if (depth == 1) {
            memberBegin = static_cast<std::size_t>(p - base) + 1;
          } else if (depth == 2 && open == 0 && colon != std::string_view::npos) {
            std::size_t at = colon + 1;
            while (isSpace(text[at])) ++at;
            if (base + at == p) {
              open = *p;
              close = open == '[' ? ']' : '}';
              runBegin = at + 1;
            }
          }
          break;
        case '}':
        case ']':
          if (--depth == 0) {
            if (*p != '}' || !finishMember(static_cast<std::size_t>(p - base))) return false;
            for (++p; p < end; ++p) {
              if (!isSpace(*p)) return false;
            }
            return true;
          }
          break;
        case ',':
          if (depth == 1) {
            if (!finishMember(static_cast<std::size_t>(p - base))) return false;
          } else if (depth == 2 && open != 0) {
            const std::size_t at = static_cast<std::size_t>(p - base);
            if (at - runBegin >= target) {
              push(Piece{runBegin, at, open, close});
              runBegin = at + 1;
              cutOnce = true;
            }
          }
          break;
        case ':':
          if (depth == 1 && colon == std::string_view::npos) {
            colon = static_cast<std::size_t>(p - base);
          }
          break;
        default:
          break;
      }
    }
    return false;  // never closed
  }

  static JsonTree join(const std::vector<TopMember>& members, std::vector<JsonTree> parts) {
    JsonTree tree;
    tree.nodes_.emplace_back().type = Type::Object;
    auto link = [&tree](std::size_t part, std::size_t node) {
      JsonTree::Node& n = tree.nodes_.emplace_back();
      n.link = true;
      n.first = part;
      n.count = node;
      return tree.nodes_.size() - 1;
    };
    auto addKey = [&tree](std::string_view key) {
      tree.chars_ += key;
      return tree.chars_.size() - key.size();
    };
    std::vector<JsonTree::Member> top;
    for (const TopMember& m : members) {
      JsonTree::Member entry{addKey(m.key), m.key.size(), 0};
      if (m.split == 0) {
        entry.node = link(m.firstPiece, 0);
        top.push_back(entry);
        continue;
      }
      entry.node = tree.nodes_.size();
      tree.nodes_.emplace_back().type = m.split == '[' ? Type::Array : Type::Object;
      const std::size_t first = tree.members_.size();
      for (std::size_t k = m.firstPiece; k < m.firstPiece + m.pieceCount; ++k) {
        const JsonTree& part = parts[k];
        const JsonTree::Node& run = part.nodes_[0];
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
          const JsonTree::Member& element = part.members_[i];
          JsonTree::Member copy{0, 0, link(k, element.node)};
          if (m.split == '{') {
            copy.keyOffset = addKey(part.chars(element.keyOffset, element.keyLength));
            copy.keyLength = element.keyLength;
          }
          tree.members_.push_back(copy);
        }
      }
      auto begin = tree.members_.begin() + static_cast<std::ptrdiff_t>(first);
      auto end = tree.members_.end();
      if (m.split == '{') end = JsonTree::sortMembers(tree.chars_, begin, end);
      tree.members_.erase(end, tree.members_.end());
      JsonTree::Node& container = tree.nodes_[entry.node];
      container.first = first;
      container.count = tree.members_.size() - first;
      top.push_back(entry);
    }
    const std::size_t first = tree.members_.size();
    const auto end = JsonTree::sortMembers(tree.chars_, top.begin(), top.end());
    tree.members_.insert(tree.members_.end(), top.begin(), end);
    tree.nodes_[0].first = first;
    tree.nodes_[0].count = tree.members_.size() - first;
    tree.parts_ = std::move(parts);
    return tree;
  }
};

JsonTree JsonTree::parse(std::string_view text, const JsonParseOptions& options) {
  if (options.threads > 1 && text.size() >= 2 * options.minPieceBytes) {
    if (auto joined = JsonTreeJoiner::parse(text, options)) return std::move(*joined);
  }
  return parseWhole(text);
}

double JsonValue::asDouble() const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  switch (n.type) {
    case Type::Integer:
      return static_cast<double>(n.integer);
    case Type::Unsigned:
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
  return n.type == Type::String ? tree_->chars(n.first, n.count) : std::string_view();
}

std::optional<JsonValue> JsonValue::findSorted(std::string_view key) const {
  const JsonTree::Node& n = tree_->nodes_[node_];
  const auto first = tree_->members_.begin() + static_cast<std::ptrdiff_t>(n.first);
  const auto last = first + static_cast<std::ptrdiff_t>(n.count);
  const auto it =
      std::lower_bound(first, last, key, [this](const JsonTree::Member& m, std::string_view k) {
        return tree_->chars(m.keyOffset, m.keyLength) < k;
      });
  if (it == last || tree_->chars(it->keyOffset, it->keyLength) != key) return std::nullopt;
  return JsonValue(tree_, it->node);
}

}  // namespace kuis
