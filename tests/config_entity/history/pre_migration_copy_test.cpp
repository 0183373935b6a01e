#include "config_entity/history/pre_migration_copy.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "config_entity/history/fixture_file.hpp"

namespace tessaron::config_entity::history {
namespace {

class PreMigrationCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "tessaron-copy-XXXXXX").native();
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    dir_ = dir;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PreMigrationCopy, WritesTheVersionLineAndBodyBesideTheFileAndReplacesAnOldCopy) {
  const auto config = dir_ / "config";
  { std::ofstream(dir_ / "config26") << "an older copy that is much longer than the new one\n"; }
  ASSERT_TRUE(write_pre_migration_copy(config, 26, R"({"a":1})"));
  EXPECT_EQ(testing::read_text(dir_ / "config26"), "26\n{\"a\":1}");
  // Nothing else is left in the folder: no temporary file, no "config".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
}

TEST_F(PreMigrationCopy, FolderThatCannotBeWrittenGivesTheCreateError) {
  auto result = write_pre_migration_copy(dir_ / "missing-folder" / "config", 20, "{}");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "Failed to create config file");
}

}  // namespace
}  // namespace tessaron::config_entity::history
