/*
 * Tests the start of the program without a real window system or real services. The Startup
 * fixture replaces each startup hook with a lambda, most of which append their name to a shared
 * list, so a test can compare the whole order of steps. Window operations go to a fake service and
 * exit codes to an optional, which the tray tests read back. The free-standing tests cover the
 * command line, exit requests and path checks.
 */
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "main/initialize_app.hpp"
#include "main/main_window.hpp"
#include "main/setup_app.hpp"
#include "platform/fake_window_service.hpp"
#include "support/temp_dir.hpp"

namespace tessaron::main {
namespace {

using platform::WindowOp;

// The argument may stand anywhere after the program name but must match in full, including case.
// The last case is nine bytes long, "--hidden" plus a NUL, and would wrongly match if compared as
// a C string.
TEST(HiddenStart, OnlyTheExactArgumentCounts) {
  struct Case { std::vector<std::string> args; bool hidden; };
  const Case cases[] = {
      {{"tessaron", "--hidden"}, true},
      {{"tessaron", "--verbose", "--hidden", "x"}, true},
      {{"tessaron"}, false},
      {{"tessaron", "--HIDDEN"}, false},
      {{"tessaron", "--hiddenx"}, false},
      {{"tessaron", "-hidden"}, false},
      {{"tessaron", std::string("--hidden\0", 9)}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_hidden_start(c.args), c.hidden) << c.args.back();
}

// What counts is whether a code is present, not its value: an exit with code 0 goes through just
// like any other.
TEST(AppEvent, OnlyExitRequestsWithoutCodeAreRefused) {
  shell::ExitRequest without{std::nullopt};
  on_app_event(without);
  EXPECT_TRUE(without.prevented);
  for (int code : {0, 1, 2147483647}) {
    shell::ExitRequest with{code};
    on_app_event(with);
    EXPECT_FALSE(with.prevented);
  }
}

class Startup : public ::testing::Test {
 protected:
  Startup() {
    hooks.spawn_external_state_watcher = [this] { log("spawn_external_state_watcher"); };
    // The comma operator logs the step first and then returns the flag, which is read at call
    // time, so a test can set it after the fixture is built.
    hooks.is_first_launch = [this] { return log("is_first_launch"), first_launch; };
    hooks.record_app_version = [this] { log("record_app_version"); };
    hooks.store_paths = [this](const StartupPaths& p) { paths = p, log("store_paths"); };
    hooks.is_config_downgrade_pending = [this] { return log("is_config_downgrade_pending"), downgrade; };
    hooks.set_config_ready = [this] { log("set_config_ready"); };
    hooks.load_config = [this] { log("load_config"); };
    hooks.spawn_config_save_task = [this] { log("spawn_config_save_task"); };
    hooks.spawn_openvr_path_report = [this] { log("spawn_openvr_path_report"); };
    hooks.spawn_device_manager_launch = [this](const shell::Application& given) {
      // Compares addresses: the hook must be given this very Application, not a copy.
      EXPECT_EQ(&given, &app);
      log("spawn_device_manager_launch");
    };
    hooks.update_app_state = [this] { log("update_app_state"); };
    // Answers without logging, as does color_theme, so calls to these two never appear in the
    // compared step lists.
    hooks.main_window_config = [this] { return context.windows.front(); };
    hooks.set_main_window_open = [this] { log("set_main_window_open"); };
    hooks.color_theme = [] { return app::context::ColorTheme::Dark; };
  }
  void log(const char* step) { steps.emplace_back(step); }
  void run_initialize() {
    boost::asio::io_context io;
    // Nothing runs until io.run(), which returns when no work is left, so the steps are complete
    // when this method ends.
    boost::asio::co_spawn(io, initialize_app(app, hooks, {nullptr, {}}), boost::asio::detached);
    io.run();
  }

  shell::GeneratedContext context = shell::generated_context();
  bridge::EventHub hub;
  std::optional<int> exited;
  // Stays empty until an exit is carried out, which keeps "no exit" apart from an exit with code
  // 0.
  shell::Lifecycle lifecycle{[this](int code) { exited = code; }};
  testing::FakeWindowService windows;
  // Built from the members above it, so it must be declared after them: members are initialised in
  // order of declaration.
  shell::Application app{context, hub, lifecycle, &windows, {"tessaron"}};
  StartupHooks hooks;
  std::vector<std::string> steps;
  StartupPaths paths;
  bool first_launch = false;
  bool downgrade = false;
  test_support::TempDir data_dir;
};

TEST_F(Startup, InitialisationRunsItsStepsInOrder) {
  setenv("TESSARON_DATA_DIR", data_dir.path().c_str(), 1);
  run_initialize();
  EXPECT_EQ(steps, (std::vector<std::string>{"spawn_external_state_watcher", "is_first_launch", "record_app_version",
                                             "store_paths", "is_config_downgrade_pending", "set_config_ready",
                                             "load_config", "spawn_config_save_task", "spawn_openvr_path_report",
                                             "spawn_device_manager_launch", "update_app_state"}));
  EXPECT_EQ(paths.main_window, context.windows.front());
  EXPECT_EQ(paths.config_path.filename(), "config");
  EXPECT_EQ(paths.log_path.filename(), "app.log");
  EXPECT_EQ(paths.log_path.parent_path().filename(), "log");
}

// A first launch drops record_app_version, and a pending downgrade drops set_config_ready. The
// configuration is still loaded and the remaining steps keep their order.
TEST_F(Startup, FirstLaunchAndPendingDowngradeSkipTheirMarks) {
  setenv("TESSARON_DATA_DIR", data_dir.path().c_str(), 1);
  first_launch = true;
  downgrade = true;
  run_initialize();
  EXPECT_EQ(steps, (std::vector<std::string>{"spawn_external_state_watcher", "is_first_launch", "store_paths",
                                             "is_config_downgrade_pending", "load_config", "spawn_config_save_task",
                                             "spawn_openvr_path_report", "spawn_device_manager_launch",
                                             "update_app_state"}));
}

// Wrong case and an empty id must neither touch the window nor exit. The right "open" then shows,
// unminimizes and focuses it, in that order.
TEST_F(Startup, TrayItemsAreMatchedExactly) {
  windows.labels.insert("main");
  on_tray_menu_event(app, hooks, "Open");
  on_tray_menu_event(app, hooks, "QUIT");
  on_tray_menu_event(app, hooks, "");
  EXPECT_TRUE(windows.ops.empty());
  EXPECT_FALSE(exited);

  on_tray_menu_event(app, hooks, "open");
  EXPECT_EQ(windows.ops, (std::vector<std::pair<std::string, WindowOp>>{
                             {"main", WindowOp::Show}, {"main", WindowOp::Unminimize}, {"main", WindowOp::Focus}}));
  on_tray_menu_event(app, hooks, "quit");
  EXPECT_EQ(exited, 0);
}

// Both ways of asking for the window must release the hold.
TEST_F(Startup, AskingForTheWindowEndsTheHiddenStartHold) {
  windows.labels.insert("main");
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"tray open", [&] { on_tray_menu_event(app, hooks, "open"); }},
      {"second launch", [&] { on_second_instance(app, hooks); }},
  };
  for (const auto& [way, ask] : ways) {
    // Taken anew for each way, because the previous round released it.
    app.page_show_hold().hold();
    on_tray_menu_event(app, hooks, "Open");  // not the user asking for the window
    EXPECT_TRUE(app.page_show_hold().holds()) << way;
    ask();
    EXPECT_FALSE(app.page_show_hold().holds()) << way;
  }
}

// The flagged paths hold UTF-8 characters, whose bytes are all 0x80 or above; one such character
// anywhere is enough.
TEST(PathCheck, NonAsciiFoldersAreFlagged) {
  EXPECT_FALSE(has_non_ascii_path("/opt/tessaron/bin"));
  EXPECT_TRUE(has_non_ascii_path("/home/\xe5\xa4\xaa\xe9\x83\x8e/tessaron"));
  EXPECT_TRUE(has_non_ascii_path("/home/j\xc3\xb6rg"));
}

}  // namespace
}  // namespace tessaron::main
