#include "app/config/save_task.hpp"

#include <gtest/gtest.h>

#include "app/config/config_file.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::app::config {
namespace {

using config_entity::v27::default_app_config;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

std::string file_text_of(const AppConfig& config) {
  std::string body;
  config_entity::v27::serialize_app_config(config, body);
  return config_file_text(27, body);
}

TEST(ConfigStore, ChangesMarkDirtyAndTheSaveStepClearsIt) {
  AppConfigStore store(default_app_config());
  EXPECT_FALSE(store.take_if_dirty());
  store.replace(default_app_config());
  EXPECT_FALSE(store.is_dirty());
  store.change([](AppConfig& c) { c.vmc_port = 1; });
  store.change([](AppConfig& c) { c.vmc_port = 2; });
  const auto copy = store.take_if_dirty();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->vmc_port, 2u);
  EXPECT_FALSE(store.is_dirty());
  store.mark_dirty();
  EXPECT_TRUE(store.take_if_dirty());
  EXPECT_EQ(store.read([](const AppConfig& c) { return c.vmc_port; }), 2u);
}

TEST(ConfigSaver, WritesVersionLineAndBodyOncePerDirtyTick) {
  TempDir dir;
  AppConfigStore store(default_app_config());
  ConfigSaver saver(dir / "config");
  saver.save_if_dirty(store);
  EXPECT_FALSE(std::filesystem::exists(dir / "config"));
  store.change([](AppConfig& c) { c.is_vmc_enabled = true; });
  saver.save_if_dirty(store);
  const AppConfig expected = store.read([](const AppConfig& c) { return c; });
  EXPECT_EQ(read_file(dir / "config"), file_text_of(expected));
  EXPECT_FALSE(std::filesystem::exists(dir / "config.unreadable"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ConfigSaver, AFailedWriteLeavesTheStoreDirtyForTheNextTick) {
  TempDir dir;
  write_file(dir / "folder", "a file where the folder should be");
  AppConfigStore store(default_app_config());
  ConfigSaver saver(dir / "folder" / "config");
  store.mark_dirty();
  saver.save_if_dirty(store);
  EXPECT_TRUE(store.is_dirty());
  std::filesystem::remove(dir / "folder");
  std::filesystem::create_directory(dir / "folder");
  saver.save_if_dirty(store);
  EXPECT_FALSE(store.is_dirty());
  EXPECT_TRUE(std::filesystem::exists(dir / "folder" / "config"));
}

TEST(ConfigSaver, AFileThatCannotBeLoadedIsKeptBeforeItIsOverwritten) {
  TempDir dir;
  write_file(dir / "config", "27\n{\"broken\":");
  ConfigSaver saver(dir / "config");
  ASSERT_TRUE(saver.write(default_app_config()).ok());
  EXPECT_EQ(read_file(dir / "config.unreadable"), "27\n{\"broken\":");
  EXPECT_EQ(read_file(dir / "config"), file_text_of(default_app_config()));

  // Only the file found at the first write is kept; later writes replace ours.
  write_file(dir / "config", "garbage");
  ASSERT_TRUE(saver.write(default_app_config()).ok());
  EXPECT_EQ(read_file(dir / "config.unreadable"), "27\n{\"broken\":");
}

TEST(ConfigSaver, ALoadableFileIsNotCopied) {
  TempDir dir;
  write_file(dir / "config", file_text_of(default_app_config()));
  ConfigSaver saver(dir / "config");
  ASSERT_TRUE(saver.write(default_app_config()).ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "config.unreadable"));
}

}  // namespace
}  // namespace tessaron::app::config
