// The previous run's log: replaced at a start by a whole copy of the last run's, and kept
// as it was when there is nothing to copy.
#include "main/log_file.hpp"

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::main {
namespace {

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(LogRotation, TheKeptLogIsReplacedByTheLastRunsWholeAndNothingIsLeftBeside) {
  test_support::TempDir dir;
  ::setenv("TESSARON_DATA_DIR", dir.path().c_str(), 1);
  const auto folder = dir / "log";
  test_support::write_file(folder / "app.prev.log", "the run before\n");
  test_support::write_file(folder / "app.log", "the last run\n");

  rotate_log_file();
  EXPECT_EQ(test_support::read_file(folder / "app.prev.log"), "the last run\n");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"app.log", "app.prev.log"}));

  std::filesystem::remove(folder / "app.log");  // nothing to copy: the kept log stays
  rotate_log_file();
  EXPECT_EQ(test_support::read_file(folder / "app.prev.log"), "the last run\n");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"app.prev.log"}));
  ::unsetenv("TESSARON_DATA_DIR");
}

}  // namespace
}  // namespace tessaron::main
