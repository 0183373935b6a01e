/*
 * Checks which files the clean-up of interrupted saves deletes and which it must leave. The test
 * fills one folder with two real leftovers and a set of near misses, runs the clean-up while
 * everything is fresh, makes the entries an hour old and runs it again. Only the age changes
 * between the two runs, so the first shows the age rule and the second the name and file type
 * rules.
 */
#include "app/file_io/stale_temporaries.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/file_io/atomic_write.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::app::file_io {
namespace {

using test_support::TempDir;
using test_support::write_file;

// What a save killed between its temporary file and the rename leaves behind.
std::filesystem::path leave_temporary_of(const std::filesystem::path& target) {
  // For a target named config this gives .config.tmp-XXXXXX in the same folder; mkostemp replaces
  // the six X in place, so pattern holds the real name afterwards.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  EXPECT_GE(fd, 0);
  ::write(fd, "half", 4);
  ::close(fd);
  return pattern;
}

TEST(StaleTemporaries, OnlyTheAtomicWritersOwnLeftoversAreRemoved) {
  TempDir dir;
  const auto config_left = leave_temporary_of(dir / "config");
  const auto data_left = leave_temporary_of(dir / "data");
  struct Kept { const char* name; const char* why; };
  const Kept kept[] = {
      {"config", "the file itself"},
      {".config.tmp-abc", "too short to be made by the writer"},
      {"config.tmp-ABCDEF", "not hidden"},
      {".config.tmp-AB.DEF", "not the writer's letters"},
      {".tmp-ABCDEF", "no file name before the marker"},
  };
  for (const auto& k : kept) write_file(dir / k.name, "user's");
  // A folder and a link with fully matching names: only their type can save them.
  std::filesystem::create_directory(dir / ".folder.tmp-ABCDEF");
  std::filesystem::create_symlink(dir / "config", dir / ".link.tmp-ABCDEF");

  // Another copy's save in progress is left alone: nothing is old enough yet.
  EXPECT_EQ(remove_stale_temporaries(dir.path()), 0u);
  EXPECT_TRUE(std::filesystem::exists(config_left));
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    // last_write_time follows a link, so calling it on the link would only set the time of config
    // again.
    if (!entry.is_symlink()) std::filesystem::last_write_time(entry.path(), long_ago);
  }

  // The count is exactly the two leftovers; everything in kept, the folder and the link are left
  // out of it.
  EXPECT_EQ(remove_stale_temporaries(dir.path()), 2u);
  EXPECT_FALSE(std::filesystem::exists(config_left));
  EXPECT_FALSE(std::filesystem::exists(data_left));
  for (const auto& k : kept) EXPECT_TRUE(std::filesystem::exists(dir / k.name)) << k.why;
  EXPECT_TRUE(std::filesystem::is_directory(dir / ".folder.tmp-ABCDEF"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / ".link.tmp-ABCDEF"));

  // And a write that completes leaves nothing for the clean-up.
  ASSERT_TRUE(write_file_atomically(dir / "config", "27\n{}").ok());
  // With a minimum age of zero even a file made just now is old enough, so a count of 0 means the
  // write left no temporary behind.
  EXPECT_EQ(remove_stale_temporaries(dir.path(), std::chrono::seconds(0)), 0u);
  EXPECT_EQ(remove_stale_temporaries(dir / "no such folder"), 0u);
}

}  // namespace
}  // namespace tessaron::app::file_io
