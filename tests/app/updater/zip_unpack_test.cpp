/*
 * Checks that an archive is either unpacked completely with tight file modes or refused with
 * nothing left behind. Archives are built in memory by make_zip, which can also write names and
 * file types that must be refused, and each unpacking goes into a temporary folder of its own. The
 * rule for entry names is also tested alone, through is_contained_entry_name.
 */
#include "app/updater/zip_unpack.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/text_file.hpp"
#include "zip_maker.hpp"

namespace tessaron::app::updater {
namespace {

namespace fs = std::filesystem;
using testing::make_zip;
using testing::ZipEntry;

// At most 16 entries and 1 MiB (1048576 bytes) unpacked, wide enough that the cases using it are
// never refused for their size.
constexpr UnpackLimits kRoomy{16, 1 << 20};

TEST(UnpackZip, WritesFilesAndFoldersWithOwnerOnlyModes) {
  test_support::TempDir dir;
  // Group and other permissions are dropped: 0755 becomes 0700, 0666 becomes 0600, and a file
  // without a Unix mode gets 0600. The folder share/deep has no entry of its own and must be made
  // on the way to notes.txt.
  const std::string archive = make_zip({
      {"run.sh", "#!/bin/sh\n", S_IFREG | 0755},
      {"share/", "", S_IFDIR | 0755},
      {"share/deep/notes.txt", "notes", S_IFREG | 0666},
      {"plain.txt", "from a system without Unix modes", std::nullopt},
  });
  auto unpacked = unpack_zip(archive, dir.path(), kRoomy);
  ASSERT_TRUE(unpacked) << unpacked.error().message;
  EXPECT_EQ(test_support::read_file(dir / "run.sh"), "#!/bin/sh\n");
  EXPECT_EQ(test_support::read_file(dir / "share/deep/notes.txt"), "notes");
  EXPECT_EQ(test_support::read_file(dir / "plain.txt"), "from a system without Unix modes");
  EXPECT_EQ(fs::status(dir / "run.sh").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir / "share/deep/notes.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(dir / "plain.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(dir / "share").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir / "share/deep").permissions(), fs::perms::owner_all);
}

TEST(UnpackZip, RefusedArchivesLeaveTheFolderEmpty) {
  // Put before a bad entry, so that a refusal must leave no trace of an entry that was acceptable
  // by itself.
  const ZipEntry fine{"fine.txt", "ok", S_IFREG | 0644};
  struct Case {
    std::string archive;
    UnpackLimits limits;
    std::string error;
  };
  const std::string whole = make_zip({fine});
  // The byte limit counts over all entries: 2 for fine.txt and 11 for big make 13, over 12.
  // Cutting the archive in half loses the directory that zip keeps at its end.
  const Case cases[] = {
      {make_zip({fine, {"../up.txt", "x", S_IFREG | 0644}}), kRoomy,
       R"(the package entry "../up.txt" would land outside the folder)"},
      {make_zip({fine, {"/etc/evil", "x", S_IFREG | 0644}}), kRoomy,
       R"(the package entry "/etc/evil" would land outside the folder)"},
      {make_zip({{"a/../../b", "x", S_IFREG | 0644}}), kRoomy,
       R"(the package entry "a/../../b" would land outside the folder)"},
      {make_zip({{"a\\..\\b", "x", S_IFREG | 0644}}), kRoomy,
       R"(the package entry "a\\..\\b" would land outside the folder)"},
      {make_zip({fine, {"link", "/etc/passwd", S_IFLNK | 0777}}), kRoomy,
       R"(the package entry "link" is a link or a special file)"},
      {make_zip({{"pipe", "", S_IFIFO | 0644}}), kRoomy, R"(the package entry "pipe" is a link or a special file)"},
      {make_zip({fine, {"b", "", S_IFREG | 0644}, {"c", "", S_IFREG | 0644}}), {2, 1 << 20},
       "the package holds more than 2 entries"},
      {make_zip({fine, {"big", std::string(11, 'x'), S_IFREG | 0644}}), {16, 12},
       "the package unpacks to more than 12 bytes"},
      {"not an archive at all", kRoomy, "the package is not a readable zip archive: Not a zip archive"},
      {whole.substr(0, whole.size() / 2), kRoomy, "the package is not a readable zip archive: Not a zip archive"},
  };
  for (const auto& c : cases) {
    test_support::TempDir dir;
    auto unpacked = unpack_zip(c.archive, dir.path(), c.limits);
    ASSERT_FALSE(unpacked) << c.error;
    EXPECT_EQ(unpacked.error().message, c.error);
    EXPECT_TRUE(fs::is_empty(dir.path())) << c.error;
  }
}

TEST(UnpackZip, EntryNamesThatStayInside) {
  for (const char* name : {"a", "a/b", "dir/", "a/b/c.txt", "..a", "a..", ".hidden"}) {
    EXPECT_TRUE(is_contained_entry_name(name)) << name;
  }
  // Parts that are empty, . or .. are refused even when the path would end up inside, as with
  // a/../b. Only a single trailing slash, which marks a folder, is allowed.
  for (const char* name : {"", "/", "/a", "..", "../a", "a/..", "a/../b", ".", "./a", "a//b", "a\\b", "dir//"}) {
    EXPECT_FALSE(is_contained_entry_name(name)) << name;
  }
}

}  // namespace
}  // namespace tessaron::app::updater
