/*
 * Decides which questions may follow each question. Questions 1 to 17 have their rules written out
 * in nextRuleFor; 18 to 81 go to poolRule, which edits a copy of basePool by slot and may append
 * one entry. Since each entry has the same chance, writing 18 over a slot takes out one occurrence
 * of a number and raises the chance of 18, with the list length unchanged.
 */
#include "content/routing_rules.h"

#include <stdexcept>
#include <string>

namespace kuis {
namespace {

NextRule fixedRule(int next) {
  // The inner braces make a list holding next, not a list of that length.
  return {NextRule::Kind::Fixed, {next}};
}
NextRule randomRule(std::vector<int> candidates) {
  return {NextRule::Kind::Random, std::move(candidates)};
}

// The position of a basePool number in basePool.
std::size_t slotOf(int number) {
  // The offset grows by one after each gap: 50 is slot 31, 52 is slot 32, 69 is slot 49 and 71 is
  // slot 50.
  if (number >= 19 && number <= 50) return static_cast<std::size_t>(number - 19);
  if (number >= 52 && number <= 69) return static_cast<std::size_t>(number - 20);
  if (number >= 71 && number <= 81) return static_cast<std::size_t>(number - 21);
  throw std::out_of_range("no basePool slot for question " + std::to_string(number));
}

// A list of questions 18 to 81: basePool, with some slots changed and
// optionally a 62nd entry.
struct PoolChange {
  std::size_t slot;
  int number;
};

std::vector<int> poolList(std::initializer_list<PoolChange> changes, int appended = 0) {
  // A copy, so the shared pool stays intact. Slots are basePool positions, and at() throws for one
  // past 60.
  std::vector<int> list = basePool();
  for (const PoolChange& change : changes) list.at(change.slot) = change.number;
  if (appended != 0) list.push_back(appended);
  return list;
}

NextRule poolRule(int number) {
  // Called only where needed, because slotOf throws for 18, 51 and 70.
  const auto own = [number] { return slotOf(number); };
  switch (number) {
    case 18:
    case 51:
      return randomRule(poolList({}));
    case 54:
      return randomRule(poolList({{35, 18}}));
    case 55:
      return randomRule(poolList({{36, 18}}));
    case 56:
      return randomRule(poolList({{36, 18}, {37, 18}}));
    case 70:
      return randomRule(poolList({}, 18));
    case 71:
    case 72:
      return randomRule(poolList({{own(), 18}}, 18));
    case 73:
      // Slot 52 holds 73, this question's own number.
      return randomRule(poolList({{52, 18}}, 70));
    case 78:
      return randomRule(poolList({{52, 18}, {57, 16}}, 70));
    default:
      break;
  }
  // For 80, slots 52 and 59 (73 and 80) become 18 and 70 is appended, so 18 has 2 chances in 62.
  if (number >= 74 && number <= 81) return randomRule(poolList({{52, 18}, {own(), 18}}, 70));
  // 19 to 50, 52, 53, 57 to 69.
  return randomRule(poolList({{own(), 18}}));
}

}  // namespace

const std::vector<int>& basePool() {
  static const std::vector<int> pool = [] {
    std::vector<int> numbers;
    for (int n = 19; n <= 50; ++n) numbers.push_back(n);
    for (int n = 52; n <= 69; ++n) numbers.push_back(n);
    for (int n = 71; n <= 81; ++n) numbers.push_back(n);
    return numbers;
  }();
  return pool;
}

NextRule nextRuleFor(int number) {
  switch (number) {
    case 1:
      return randomRule({2, 3, 4, 5});
    case 2:
      return randomRule({6, 7, 8});
    case 3:
      return randomRule({9, 10, 11});
    case 4:
      return randomRule({14, 13, 12});
    case 5:
      return randomRule({17, 16, 15});
    case 6:
      return fixedRule(18);
    case 7:
      return fixedRule(19);
    case 8:
      return fixedRule(18);
    case 9:
      return fixedRule(18);
    case 10:
      return fixedRule(20);
    case 11:
      return fixedRule(21);
    case 12:
      return fixedRule(18);
    case 13:
      return fixedRule(23);
    case 14:
      return fixedRule(18);
    case 15:
      return fixedRule(25);
    case 16:
      return fixedRule(28);
    case 17:
      return fixedRule(18);
    default:
      break;
  }
  if (number >= 18 && number <= 81) return poolRule(number);
  throw std::out_of_range("no question " + std::to_string(number));
}

}  // namespace kuis
