// The suite's own test names, as `ctest -N` lists them: every parameterised
// case is named by its own label, so that a name stays the same from build to
// build and `ctest -R` can pick it; no name carries a printed value (a byte
// dump of a case's struct, pointers included) or a bare case number.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace kuis::sim {
namespace {

std::vector<std::string> listedTests() {
  const std::string command =
      std::string("'") + KUIS_CTEST_COMMAND + "' -N --test-dir '" + KUIS_BINARY_DIR + "' 2>&1";
  std::vector<std::string> names;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  const std::regex test(R"(^\s*Test\s+#\d+: (.*)$)");
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::smatch match;
    if (std::regex_match(line, match, test)) names.push_back(match[1]);
  }
  pclose(pipe);
  return names;
}

TEST(TestNames, AreTheCasesOwnLabels) {
  const std::vector<std::string> names = listedTests();
  ASSERT_FALSE(names.empty()) << "ctest -N listed no tests";
  const std::regex numbered(R"(/\d+$)");
  for (const std::string& name : names) {
    EXPECT_EQ(name.find("byte object"), std::string::npos) << name;
    EXPECT_EQ(name.find("GetParam"), std::string::npos) << name;
    EXPECT_EQ(name.find(' '), std::string::npos) << name;
    EXPECT_FALSE(std::regex_search(name, numbered)) << name << ": a case with no name of its own";
  }
}

}  // namespace
}  // namespace kuis::sim
