/*
 * Reads values out of a fixed os-release text, then checks the information gathered from the
 * machine running the test.
 */
#include "platform/os_info.hpp"

#include <gtest/gtest.h>

namespace tessaron::platform {
namespace {

TEST(OsInfo, OsReleaseValuesAreUnquoted) {
  const std::string text =
      "NAME=\"Debian GNU/Linux\"\n"
      "VERSION_ID='12'\n"
      "PRETTY_NAME=\"Debian \\\"GNU\\\"/Linux 12 (bookworm)\"\n"
      "ID=debian\n"
      "ID_LIKE=\n";
  // Keys must match from the start of the line: VERSION_ID stands before ID here, yet asking for
  // ID must give "debian" and not "12".
  EXPECT_EQ(os_release_value(text, "NAME"), "Debian GNU/Linux");
  EXPECT_EQ(os_release_value(text, "VERSION_ID"), "12");
  EXPECT_EQ(os_release_value(text, "PRETTY_NAME"), "Debian \"GNU\"/Linux 12 (bookworm)");
  EXPECT_EQ(os_release_value(text, "ID"), "debian");
  EXPECT_EQ(os_release_value(text, "ID_LIKE"), "");
  // An absent key gives an empty string, the same as ID_LIKE, which is present without a value.
  EXPECT_EQ(os_release_value(text, "VERSION"), "");
}

TEST(OsInfo, ThisMachineHasAKernelVersion) {
  OsInfo info = read_os_info();
  EXPECT_EQ(info.name, "Linux");
  EXPECT_NE(info.kernel_version, "_");
  EXPECT_FALSE(info.version.empty());
}

}  // namespace
}  // namespace tessaron::platform
