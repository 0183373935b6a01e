/*
 * Checks the path of a config change to disk: a change marks the store dirty, a save step takes a
 * copy and clears the mark, and the saver writes it as a version line and a body. A failed write
 * must put the mark back, so the next step tries again. Before its first write the saver also
 * looks at the file already there and sets aside one that it could not load or that is newer. Each
 * test calls the save step directly, so no timer is involved.
 */
#include "app/config/save_task.hpp"

#include <algorithm>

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

// Builds the exact text a save should produce, so files can be compared byte for byte.
std::string file_text_of(const AppConfig& config) {
  std::string body;
  config_entity::v27::serialize_app_config(config, body);
  return config_file_text(27, body);
}

TEST(ConfigStore, ChangesMarkDirtyAndTheSaveStepClearsIt) {
  AppConfigStore store(default_app_config());
  EXPECT_FALSE(store.take_if_dirty());
  // Replacing the whole config is what loading does, so it must not cause a save; only change and
  // mark_dirty do.
  store.replace(default_app_config());
  EXPECT_FALSE(store.is_dirty());
  store.change([](AppConfig& c) { c.vmc_port = 1; });
  store.change([](AppConfig& c) { c.vmc_port = 2; });
  // Two changes before one save give one copy with the latest value, 2, and taking it clears the
  // mark.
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
  // A clean store writes nothing, so the file must not even be created.
  saver.save_if_dirty(store);
  EXPECT_FALSE(std::filesystem::exists(dir / "config"));
  store.change([](AppConfig& c) { c.is_vmc_enabled = true; });
  saver.save_if_dirty(store);
  const AppConfig expected = store.read([](const AppConfig& c) { return c; });
  EXPECT_EQ(read_file(dir / "config"), file_text_of(expected));
  EXPECT_FALSE(std::filesystem::exists(dir / "config.unreadable"));
  // A single entry means that nothing else, such as a leftover temporary file, stays in the
  // folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ConfigSaver, AFailedWriteLeavesTheStoreDirtyForTheNextTick) {
  TempDir dir;
  // A plain file where a folder is needed makes every write below it fail, whatever rights the
  // user running the test has.
  write_file(dir / "folder", "a file where the folder should be");
  AppConfigStore store(default_app_config());
  ConfigSaver saver(dir / "folder" / "config");
  store.mark_dirty();
  saver.save_if_dirty(store);
  EXPECT_TRUE(store.is_dirty());
  std::filesystem::remove(dir / "folder");
  std::filesystem::create_directory(dir / "folder");
  // No change was made in between: the retry happens only because the failed save left the store
  // dirty.
  saver.save_if_dirty(store);
  EXPECT_FALSE(store.is_dirty());
  EXPECT_TRUE(std::filesystem::exists(dir / "folder" / "config"));
}

TEST(ConfigSaver, AFailedWriteIsKnownUntilAWriteSucceeds) {
  TempDir dir;
  write_file(dir / "folder", "a file where the folder should be");
  AppConfigStore store(default_app_config());
  ConfigSaver saver(dir / "folder" / "config");
  EXPECT_FALSE(saver.failure());
  store.mark_dirty();
  saver.save_if_dirty(store);
  ASSERT_TRUE(saver.failure());
  // The system's reason has to be part of the message, since a path leading through a plain file
  // fails with this error.
  EXPECT_NE(saver.failure()->find("Not a directory"), std::string::npos) << *saver.failure();
  saver.save_if_dirty(store);  // retried, still failing
  EXPECT_TRUE(saver.failure());
  std::filesystem::remove(dir / "folder");
  std::filesystem::create_directory(dir / "folder");
  saver.save_if_dirty(store);
  EXPECT_FALSE(saver.failure());
}

TEST(ConfigSaver, AFileThatCannotBeLoadedIsKeptBeforeItIsOverwritten) {
  TempDir dir;
  // The version line is readable but the JSON is cut short, so the file counts as one that cannot
  // be loaded.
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

TEST(ConfigSaver, ANewerFileIsKeptUnderItsVersionWithoutReplacingAnotherCopy) {
  TempDir dir;
  const std::string newer = "28\n{\"newer\":true}";
  struct Case {
    std::vector<std::pair<std::string, std::string>> existing;
    std::string kept_as;
  };
  // The copy takes the first name that is free or already holds the same content. With config28
  // and config28.1 both taken by other content, the next is config28.2.
  const Case cases[] = {
      {{}, "config28"},
      {{{"config28", "28\n{\n\"newer\":true}"}}, "config28"},  // the same content, written in two lines
      {{{"config28", "28\n{\"older\":1}"}}, "config28.1"},
      {{{"config28", "garbage"}, {"config28.1", "28\n{}"}}, "config28.2"},
  };
  for (const Case& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry);
    write_file(dir / "config", newer);
    for (const auto& [name, text] : c.existing) write_file(dir / name, text);
    // A new saver for each case, because the existing file is looked at only on a saver's first
    // write.
    ConfigSaver saver(dir / "config");
    ASSERT_TRUE(saver.write(default_app_config()).ok());
    // Copies that were there before must keep their text, including the one that is only garbage.
    for (const auto& [name, text] : c.existing) EXPECT_EQ(read_file(dir / name), text) << name;
    EXPECT_EQ(read_file(dir / "config"), file_text_of(default_app_config()));
    // False only when the expected name already existed, as in the second case, where the old copy
    // is reused and keeps its own line breaks.
    const bool copy_written = std::none_of(c.existing.begin(), c.existing.end(),
                                           [&](const auto& entry) { return entry.first == c.kept_as; });
    if (copy_written) {
      EXPECT_EQ(read_file(dir / c.kept_as), newer) << c.kept_as;
    }
    const auto files = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    // The files that existed, plus config itself, plus one if a copy was made: 2, 2, 3 and 4 for
    // the four cases.
    EXPECT_EQ(files, static_cast<long>(c.existing.size()) + 1 + copy_written);
  }
}

// Keeping the old file comes before saving: while no copy can be made, the save fails, the old
// text stays in place and the store stays dirty.
TEST(ConfigSaver, AFileThatCannotBeKeptIsNotOverwrittenUntilItCanBe) {
  struct Case {
    const char* text;
    std::vector<std::string> in_the_way;  // folders that block the copy (and the move)
    const char* kept_as;
  };
  // Fills config30 and config30.1 to config30.99, a hundred names, so that no numbered name is
  // left for the copy.
  std::vector<std::string> newer_copies{"config30"};
  for (int i = 1; i < 100; ++i) newer_copies.push_back("config30." + std::to_string(i));
  const Case cases[] = {
      {"30\n{}", newer_copies, "config30"},
      {"27\n{\"broken\":", {"config.unreadable"}, "config.unreadable"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "config", c.text);
    // The file inside makes each folder non-empty, so a plain remove cannot clear it out of the
    // way.
    for (const auto& folder : c.in_the_way) write_file(dir / folder / "x", "");
    AppConfigStore store(default_app_config());
    ConfigSaver saver(dir / "config");
    store.mark_dirty();
    saver.save_if_dirty(store);
    EXPECT_TRUE(store.is_dirty()) << c.text;
    EXPECT_EQ(read_file(dir / "config"), c.text);

    for (const auto& folder : c.in_the_way) std::filesystem::remove_all(dir / folder);
    // The same saver is used again, so a failed attempt to keep the file must not count as its
    // first write.
    saver.save_if_dirty(store);
    EXPECT_FALSE(store.is_dirty()) << c.text;
    EXPECT_EQ(read_file(dir / c.kept_as), c.text);
    EXPECT_EQ(read_file(dir / "config"), file_text_of(default_app_config()));
  }
}

}  // namespace
}  // namespace tessaron::app::config
