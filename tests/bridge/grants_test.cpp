/*
 * Pins down which window label may call which plugin command, and how a refusal reads. The first
 * test is a table over is_granted, where the same command can be granted to one label and refused
 * to another. The second covers the refusal message and the check that tells facility commands
 * from others.
 */
#include "bridge/grants.hpp"

#include <gtest/gtest.h>

namespace tessaron::bridge {
namespace {

TEST(Grants, WindowLabelsAndFacilities) {
  struct Case { const char* label; const char* command; bool granted; };
  // A grant needs both label and command to match: "other" is refused even the show command that
  // "debug" has, and a name without its "|" part or with a capital W is refused too.
  const Case cases[] = {
      {"main", "plugin:window|minimize", true},
      {"debug", "plugin:window|minimize", false},
      {"main", "plugin:window|toggle_maximize", true},
      {"debug", "plugin:window|toggle_maximize", false},
      {"main", "plugin:window|is_maximized", true},
      {"debug", "plugin:window|show", true},
      {"debug", "plugin:window|close", true},
      {"debug", "plugin:window|start_dragging", true},
      {"main", "plugin:window|internal_toggle_maximize", true},
      {"main", "plugin:event|listen", true},
      {"main", "plugin:app|version", true},
      {"main", "plugin:autostart|enable", true},
      {"debug", "plugin:autostart|is_enabled", false},
      {"main", "plugin:shell|open", true},
      {"debug", "plugin:shell|open", false},
      {"main", "plugin:shell|execute", false},
      {"main", "plugin:store|get", false},
      {"main", "plugin:os|platform", false},
      {"main", "plugin:updater|check", false},
      {"main", "plugin:window|create", false},
      {"other", "plugin:window|show", false},
      {"main", "plugin:window", false},
      {"main", "plugin:Window|show", false},
      {"main", "config_get", false},  // the program's own commands are not facility grants
  };
  for (const auto& c : cases) EXPECT_EQ(is_granted(c.label, c.command), c.granted) << c.label << " " << c.command;
}

TEST(Grants, RefusalNamesTheCommand) {
  EXPECT_EQ(refusal_text("plugin:window|minimize"), "Command plugin:window|minimize not allowed by ACL");
  // Being a facility command does not imply a grant: this same name is refused to "main" in the
  // table above.
  EXPECT_TRUE(is_facility_command("plugin:os|platform"));
  EXPECT_FALSE(is_facility_command("quit"));
}

}  // namespace
}  // namespace tessaron::bridge
