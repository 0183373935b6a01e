/*
 * Switches an autostart entry on and off in a temporary folder and reads the written desktop file
 * back, then checks by table how single arguments are quoted for its Exec line.
 */
#include "platform/autostart.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::platform {
namespace {

TEST(Autostart, EntryRunsTheProgramHiddenAndGoesAway) {
  test_support::TempDir dir;
  // The inner folder does not exist yet, so enable has to create it. The space in the program path
  // forces quotes in the Exec line.
  Autostart autostart(dir.path() / "autostart" / "tessaron.desktop", "/opt/My Apps/tessaron", {"--hidden"});
  EXPECT_FALSE(autostart.is_enabled().value());
  ASSERT_TRUE(autostart.enable().ok());
  EXPECT_TRUE(autostart.is_enabled().value());
  const auto entry = dir.path() / "autostart" / "tessaron.desktop";
  struct stat info{};
  ASSERT_EQ(::stat(entry.c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  const std::string text = test_support::read_file(entry);
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=\"/opt/My Apps/tessaron\" --hidden\n"), std::string::npos) << text;
  ASSERT_TRUE(autostart.enable().ok());  // enabling twice keeps one entry
  ASSERT_TRUE(autostart.disable().ok());
  EXPECT_FALSE(autostart.is_enabled().value());
  EXPECT_TRUE(autostart.disable().ok());  // nothing to remove is fine
}

TEST(Autostart, ExecArgumentsAreQuotedOnlyWhenNeeded) {
  struct Case { const char* arg; const char* quoted; };
  // A double quote and a dollar sign get a backslash inside the quotes. A percent sign is doubled,
  // since a single one starts a field code in Exec. An empty argument needs its quotes, or it
  // would vanish from the line.
  const Case cases[] = {
      {"--hidden", "--hidden"},
      {"/usr/bin/tessaron", "/usr/bin/tessaron"},
      {"a b", "\"a b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"$HOME", "\"\\$HOME\""},
      {"100%", "\"100%%\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop_exec_quote(c.arg), c.quoted) << c.arg;
}

}  // namespace
}  // namespace tessaron::platform
