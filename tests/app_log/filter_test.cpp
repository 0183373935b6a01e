/*
 * Checks how a log target is matched to a level, first with small tables made here, then with the
 * program's own kDirectives. The lookup takes the table as an argument, so no logger has to be
 * installed.
 */
#include "app_log/filter.hpp"

#include <gtest/gtest.h>

namespace tessaron::app_log {
namespace {

TEST(DirectiveLevel, LongestPrefixDecides) {
  // The empty prefix matches every target and acts as the default. tessaron::ipc::mdns::client
  // matches all three rows, and the longest decides although it is the least verbose.
  constexpr Directive table[] = {
      {"", Level::Warn},
      {"tessaron::ipc", Level::Debug},
      {"tessaron::ipc::mdns", Level::Error},
  };
  struct Case { std::string_view target; Level expected; };
  const Case cases[] = {
      {"tessaron", Level::Warn},
      {"tessaron::ipc", Level::Debug},
      {"tessaron::ipc::osc", Level::Debug},
      {"tessaron::ipc::mdns", Level::Error},
      {"tessaron::ipc::mdns::client", Level::Error},
      {"other", Level::Warn},
      {"", Level::Warn},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(directive_level(table, c.target), c.expected) << c.target;
  }
}

TEST(DirectiveLevel, NoMatchingDirectiveIsOff) {
  constexpr Directive table[] = {{"tessaron::ipc", Level::Info}};
  EXPECT_EQ(directive_level(table, "tessaron::app"), Level::Off);
}

TEST(ProgramFilter, InfoForEveryTargetAndTheMdnsResponder) {
  EXPECT_EQ(most_verbose_level(kDirectives), Level::Info);
  for (std::string_view target : {std::string_view("tessaron"), std::string_view("tessaron::app::config"), kMdnsResponderTarget}) {
    EXPECT_EQ(directive_level(kDirectives, target), Level::Info) << target;
  }
}

}  // namespace
}  // namespace tessaron::app_log
