/*
 * Checks the commands a page can invoke, from the command name down to the effect on a window
 * service, an autostart entry or a link check. Each test registers the facilities on the fixture's
 * empty registry, then sends commands through call(), which plays the page with a given window
 * label. Results are read in two places: the answer that came back, and the operations the fake
 * window service recorded. Registration has to come first, since dispatch goes through that same
 * registry.
 */
#include "shell/facilities.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "platform/fake_window_service.hpp"
#include "support/temp_dir.hpp"

namespace tessaron::shell {
namespace {

namespace json = boost::json;
using platform::WindowOp;

// The defaults matter: a command that never responds leaves ok false and the value null, so it
// reads as a failure.
struct Answer {
  bool ok = false;
  json::value value;
};

// The responder writes into a local by reference, so a command must answer before dispatch
// returns. The answer's text must be valid JSON, or json::parse throws and the test fails.
Answer call(const bridge::FacilityRegistry& registry, std::string label, std::string command, json::value args = {}) {
  Answer answer;
  bridge::Invocation invocation{std::move(label), command, std::move(args)};
  bridge::Responder responder(command, [&](bridge::Answer a) { answer = {a.ok, json::parse(a.json)}; });
  registry.dispatch(invocation, responder);
  return answer;
}

// Registration is left to the tests because one of them passes a null window service.
class Facilities : public ::testing::Test {
 protected:
  test_support::TempDir dir;
  // Built from dir, so it must stay declared after it. The entry lies in a subfolder that the
  // fresh temporary folder does not yet have.
  platform::Autostart autostart{dir.path() / "autostart" / "tessaron.desktop", "/usr/bin/tessaron", {"--hidden"}};
  testing::FakeWindowService windows;
  bridge::FacilityRegistry registry;
  PageShowHold show_hold;
};

TEST_F(Facilities, WindowCommandsActOnTheCallersOwnWindow) {
  register_facilities(registry, &windows, autostart, show_hold);
  // Two command names lead to the same ToggleMaximize operation.
  const std::pair<const char*, WindowOp> cases[] = {
      {"plugin:window|show", WindowOp::Show},
      {"plugin:window|close", WindowOp::Close},
      {"plugin:window|minimize", WindowOp::Minimize},
      {"plugin:window|toggle_maximize", WindowOp::ToggleMaximize},
      {"plugin:window|internal_toggle_maximize", WindowOp::ToggleMaximize},
      {"plugin:window|start_dragging", WindowOp::StartDragging},
  };
  for (const auto& [command, op] : cases) {
    windows.ops.clear();
    // The argument names another window than the caller; the operation must still land on "main".
    Answer answer = call(registry, "main", command, json::object{{"label", "debug"}});
    EXPECT_TRUE(answer.ok) << command;
    ASSERT_EQ(windows.ops.size(), 1u) << command;
    EXPECT_EQ(windows.ops[0], std::make_pair(std::string("main"), op)) << command;
  }
  windows.maximized = true;
  EXPECT_EQ(call(registry, "main", "plugin:window|is_maximized").value, json::value(true));

  windows.failing.insert(WindowOp::Minimize);
  Answer refused = call(registry, "main", "plugin:window|minimize");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, json::value("operation refused"));
}

TEST_F(Facilities, AHeldShowIsAnsweredButNotCarriedOutUntilReleased) {
  register_facilities(registry, &windows, autostart, show_hold);
  show_hold.hold();
  Answer held = call(registry, "main", "plugin:window|show");
  EXPECT_TRUE(held.ok);  // the page goes on as if shown
  EXPECT_TRUE(windows.ops.empty());
  EXPECT_TRUE(call(registry, "main", "plugin:window|minimize").ok);  // only showing is held back
  EXPECT_EQ(windows.ops, (std::vector<std::pair<std::string, WindowOp>>{{"main", WindowOp::Minimize}}));

  show_hold.release();
  // Drops the minimize recorded above, so that the comparison below sees the new show alone.
  windows.ops.clear();
  EXPECT_TRUE(call(registry, "main", "plugin:window|show").ok);
  EXPECT_EQ(windows.ops, (std::vector<std::pair<std::string, WindowOp>>{{"main", WindowOp::Show}}));
}

TEST_F(Facilities, WithoutDisplayWindowCommandsFail) {
  register_facilities(registry, nullptr, autostart, show_hold);
  Answer answer = call(registry, "main", "plugin:window|show");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, json::value("no window system: the program runs without windows"));
}

TEST_F(Facilities, AppAutostartAndOpen) {
  register_facilities(registry, &windows, autostart, show_hold);
  EXPECT_EQ(call(registry, "main", "plugin:app|version").value, json::value("1.7.0"));
  EXPECT_EQ(call(registry, "debug", "plugin:app|name").value, json::value("Tessaron"));

  // Nothing has been written to the temporary folder yet, so autostart starts out disabled.
  EXPECT_EQ(call(registry, "main", "plugin:autostart|is_enabled").value, json::value(false));
  EXPECT_TRUE(call(registry, "main", "plugin:autostart|enable").ok);
  EXPECT_EQ(call(registry, "main", "plugin:autostart|is_enabled").value, json::value(true));
  EXPECT_TRUE(call(registry, "main", "plugin:autostart|disable").ok);
  EXPECT_EQ(call(registry, "main", "plugin:autostart|is_enabled").value, json::value(false));

  Answer file = call(registry, "main", "plugin:shell|open", json::object{{"path", "file:///etc/passwd"}});
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.value, json::value("only http, https and mailto links are opened: file:///etc/passwd"));
  EXPECT_FALSE(call(registry, "main", "plugin:shell|open", json::object{}).ok);
  // An https link passes the scheme rule, so this refusal depends on the caller: "debug" may ask
  // for the app's name but not open links.
  EXPECT_EQ(call(registry, "debug", "plugin:shell|open", json::object{{"path", "https://x.example"}}).value,
            json::value("Command plugin:shell|open not allowed by ACL"));
}

}  // namespace
}  // namespace tessaron::shell
