/*
 * Checks that the copy kept before a migration lands beside the configuration file, named after it
 * with the old version appended, and holds the version line and then the body. Each test works in
 * its own temporary folder.
 */
#include "config_entity/history/pre_migration_copy.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::config_entity::history {
namespace {

class PreMigrationCopy : public ::testing::Test {
 protected:
  test_support::TempDir temp_;
  // Refers into `temp_`, so it must be declared after it.
  const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(PreMigrationCopy, WritesTheVersionLineAndBodyBesideTheFileAndReplacesAnOldCopy) {
  const auto config = dir_ / "config";
  { std::ofstream(dir_ / "config26") << "an older copy that is much longer than the new one\n"; }
  ASSERT_TRUE(write_pre_migration_copy(config, 26, R"({"a":1})"));
  EXPECT_EQ(test_support::read_file(dir_ / "config26"), "26\n{\"a\":1}");
  // Nothing else is left in the folder: no temporary file, no "config".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(PreMigrationCopy, FolderThatCannotBeWrittenGivesTheCreateError) {
  // The parent folder is left out on purpose: the call must report it, not create it.
  auto result = write_pre_migration_copy(dir_ / "missing-folder" / "config", 20, "{}");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "Failed to create config file");
}

}  // namespace
}  // namespace tessaron::config_entity::history
