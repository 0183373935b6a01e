/*
 * Checks by table which links may be opened, then that open_link applies the same rule and that a
 * missing folder gives an error.
 */
#include "platform/opener.hpp"

#include <gtest/gtest.h>

namespace tessaron::platform {
namespace {

TEST(Opener, OnlyWebAndMailLinksAreOpened) {
  struct Case { const char* url; bool openable; };
  // The scheme is matched without regard to case, but is not enough alone: "https:relative" lacks
  // the slashes and "mailto:" has no address.
  const Case cases[] = {
      {"https://example.com/docs", true},
      {"http://example.com", true},
      {"HTTPS://example.com", true},
      {"mailto:support@example.com", true},
      {"file:///etc/passwd", false},
      {"/home/user", false},
      {"javascript:alert(1)", false},
      {"smb://server/share", false},
      {"https:", false},
      {"https:relative", false},
      {"mailto:", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_openable_link(c.url), c.openable) << c.url;
  auto refused = open_link("file:///etc/passwd");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "only http, https and mailto links are opened: file:///etc/passwd");
  EXPECT_FALSE(open_folder("/no/such/folder/here").ok());
}

}  // namespace
}  // namespace tessaron::platform
