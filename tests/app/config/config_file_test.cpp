/*
 * Checks how a config file's text is split into a version number and a body, how that text is put
 * together again, and when a file counts as a pending downgrade. The parsing cases work on strings
 * alone, while the others write small files into a temporary folder. A versioned copy sits beside
 * the main file with the version added to its name, as in config27.
 */
#include "app/config/config_file.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::app::config {
namespace {

using test_support::TempDir;
using test_support::write_file;

TEST(ConfigFile, TextSplitsIntoVersionAndBody) {
  // The body may be missing, the version may carry a plus sign, and line breaks inside the body
  // are removed in both styles, so a body spread over three lines comes back as one. 4294967295 is
  // the largest version that fits 32 bits.
  const std::pair<std::string_view, ConfigFile> good[] = {
      {"27\n{\"a\":1}", {27, "{\"a\":1}"}},
      {"27\r\n{\"a\":1}", {27, "{\"a\":1}"}},
      {"27", {27, ""}},
      {"27\n", {27, ""}},
      {"+27\n{}", {27, "{}"}},
      {"4294967295\n{}", {4294967295u, "{}"}},
      {"20\n{\"a\":\n1,\n\"b\":2}", {20, "{\"a\":1,\"b\":2}"}},
      {"20\r\n[1,\r\n2]\r\n", {20, "[1,2]"}},
  };
  for (const auto& [text, file] : good) EXPECT_EQ(parse_config_file_text(text).value(), file) << text;

  // Only a wholly empty text gives the bare message. Otherwise the version line must be digits
  // with an optional plus: a trailing space or a minus fails, and 4294967296 is one too large.
  const std::pair<std::string_view, std::string_view> bad[] = {
      {"", "Invalid config file format"},
      {"27 \n{}", "Invalid config file format: invalid digit found in string"},
      {"abc", "Invalid config file format: invalid digit found in string"},
      {"-27\n{}", "Invalid config file format: invalid digit found in string"},
      {"+\n{}", "Invalid config file format: invalid digit found in string"},
      {"\n27", "Invalid config file format: cannot parse integer from empty string"},
      {"4294967296\n{}", "Invalid config file format: number too large to fit in target type"},
  };
  for (const auto& [text, message] : bad) EXPECT_EQ(parse_config_file_text(text).error().message, message) << text;
}

TEST(ConfigFile, ReadingTheFileAndItsVersionedCopy) {
  TempDir dir;
  const auto path = dir / "config";
  // The file does not exist yet. Only the prefix is compared, because the rest is the system's own
  // wording.
  EXPECT_EQ(read_config_file(path).error().message.rfind("Failed to read config file: ", 0), 0u);
  write_file(path, "27\n{}");
  // The bodies differ, {} against [], so the result shows which of the two files was read.
  write_file(dir / "config27", "27\n[]");
  EXPECT_EQ(read_config_file(path).value(), (ConfigFile{27, "{}"}));
  EXPECT_EQ(read_config_file(path, 27).value(), (ConfigFile{27, "[]"}));
  // The byte 0xff can never occur in UTF-8, so this fails while reading, before any parsing.
  write_file(path, "27\n\"\xff\"");
  EXPECT_EQ(read_config_file(path).error().message, "Failed to read config file: stream did not contain valid UTF-8");
}

TEST(ConfigFile, TextHasVersionLineAndBody) { EXPECT_EQ(config_file_text(27, "{}"), "27\n{}"); }

TEST(ConfigFile, DowngradeIsPendingOnlyForANewerFileWithoutAReadableCopy) {
  TempDir dir;
  const auto path = dir / "config";
  EXPECT_FALSE(is_config_downgrade_pending(path));
  write_file(path, "28\n{}");
  EXPECT_TRUE(is_config_downgrade_pending(path));
  // A copy at the current version, 27, can be loaded in place of the newer file, so nothing is
  // pending any more.
  write_file(dir / "config27", "27\n{}");
  EXPECT_FALSE(is_config_downgrade_pending(path));
  std::filesystem::remove(dir / "config27");
  // With the copy gone again, an equal version, an older one and an unreadable one must each give
  // false by themselves.
  for (std::string_view text : {"27\n{}", "26\n{}", "x\n{}"}) {
    write_file(path, text);
    EXPECT_FALSE(is_config_downgrade_pending(path)) << text;
  }
}

}  // namespace
}  // namespace tessaron::app::config
