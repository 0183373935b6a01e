// The previous run's log: replaced at a start by a whole copy of the last run's, and kept
// as it was when there is nothing to copy.
#include "main/log_file.hpp"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace tessaron::main {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> names_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(LogRotation, TheKeptLogIsReplacedByTheLastRunsWholeAndNothingIsLeftBeside) {
  test_support::TempDir dir;
  ::setenv("TESSARON_DATA_DIR", dir.path().c_str(), 1);
  const auto folder = dir / "log";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "app.prev.log") << "the run before\n";
  std::ofstream(folder / "app.log") << "the last run\n";

  rotate_log_file();
  EXPECT_EQ(read_file(folder / "app.prev.log"), "the last run\n");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"app.log", "app.prev.log"}));

  std::filesystem::remove(folder / "app.log");  // nothing to copy: the kept log stays
  rotate_log_file();
  EXPECT_EQ(read_file(folder / "app.prev.log"), "the last run\n");
  EXPECT_EQ(names_in(folder), (std::set<std::string>{"app.prev.log"}));
  ::unsetenv("TESSARON_DATA_DIR");
}

}  // namespace
}  // namespace tessaron::main
