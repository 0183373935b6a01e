// Life-cycle, link and USB driver commands with fake pkexec and xdg-open on PATH.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "command/command_bindings.hpp"
#include "harness.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace tessaron::command {
namespace {

namespace fs = std::filesystem;
using testing::failed;
using testing::ok;

// Fixture for the command tests. Members are built before SetUp runs, so the harness exists before
// the context is installed. Tests drive commands through the harness and then look at the handle,
// the context, or the files that the fakes leave in the temporary folder.
struct AppCommandsTest : ::testing::Test {
  void SetUp() override {
    context.resources = dir.path() / "resources";
    context.log = dir.path() / "data/log/app.log";
    // Tests change context after this call and expect commands to see the change, so the member
    // itself must stay in use.
    install_app_context(context);
    ::setenv("PATH", (dir.path() / "bin").c_str(), 1);
    // PATH holds just the bin folder by now, so a command can't start the desktop's own pkexec or
    // xdg-open.
    fake("pkexec");
    fake("xdg-open");
  }
  // PATH belongs to the whole process; without this, later tests would search a bin folder that
  // goes away with dir.
  void TearDown() override { ::setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1); }

  // A stand-in that records its arguments, one per line, and exits with the
  // number in "<name>.exit" (0 when absent).
  void fake(const std::string& name) {
    fs::path tool = dir.path() / "bin" / name;
    fs::path state = dir.path() / name;
    // Arguments are appended, so repeated runs pile up in the .args file until a test removes it.
    // The script calls cat by its full path because the PATH it inherits has only the fakes.
    test_support::write_file(tool, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" + state.string() + ".args'; done\n"
                              "echo out; echo err >&2\n"
                              "[ -f '" + state.string() + ".exit' ] && exit $(/bin/cat '" + state.string() + ".exit')\nexit 0\n");
    ::chmod(tool.c_str(), 0755);
  }
  std::string args_of(const std::string& name) { return test_support::read_file(dir.path() / (name + ".args")); }
  // The code stays in force for later runs too, until the test removes the .exit file.
  void exit_with(const std::string& name, int code) { test_support::write_file(dir.path() / (name + ".exit"), std::to_string(code)); }

  test_support::TempDir dir;
  testing::FakeContext context;
  testing::Harness harness{bound_commands()};
};

TEST_F(AppCommandsTest, UsbDriverIsOfferedUntilTheRecordedVersionIsCurrent) {
  auto& store = harness.handle->store;
  // With nothing stored under "e" the driver is offered.
  EXPECT_EQ(harness.invoke("should_update_usb_driver"), ok("true"));
  // The answers fit a value read as a signed 64-bit integer and cut to 32 bits. 4295208016 is 2^32
  // + 240720 and leaves 240720, while -1 leaves 4294967295, so both count as current.
  // 18446744073709551615 is too large for the signed type, and the string and 240720.0 are not
  // integers, so these count as no record.
  const std::pair<const char*, const char*> recorded[] = {
      {"240719", "true"}, {"240720", "false"}, {"4294967295", "false"}, {"\"240720\"", "true"},
      {"240720.0", "true"}, {"4295208016", "false"}, {"18446744073709551615", "true"}, {"-1", "false"},
  };
  for (auto [value, answer] : recorded) {
    store["e"] = boost::json::parse(value);
    EXPECT_EQ(harness.invoke("should_update_usb_driver"), ok(answer)) << value;
  }
}

TEST_F(AppCommandsTest, UsbDriverVersionIsRecordedOnlyWhenTheHelperSucceeds) {
  std::string helper = (context.resources / "usb_driver/install-udev-rule").string();
  exit_with("pkexec", 126);  // the user dismissed the authentication
  auto traced = harness.invoke_traced("install_usb_driver");
  EXPECT_EQ(traced.answer, failed(R"("pkexec exited with status 126")"));  // the reason, for the screens
  // A version stored here would stop the driver from being offered again, although nothing was
  // installed.
  EXPECT_FALSE(harness.handle->store.contains("e"));
  EXPECT_NE(traced.log.find("WARN  tessaron::command] Failed to install USB driver: pkexec exited with status 126"),
            std::string::npos) << traced.log;

  // Without the .exit file the fake exits with 0, so the same command now succeeds.
  fs::remove(dir.path() / "pkexec.exit");
  traced = harness.invoke_traced("install_usb_driver");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_EQ(harness.handle->store["e"], boost::json::value(240720));
  // The helper path appears twice because the refused first run was recorded as well.
  EXPECT_EQ(args_of("pkexec"), helper + "\n" + helper + "\n");
  EXPECT_NE(traced.log.find("install_usb_driver (handle: \"[REDACTED]\")"), std::string::npos);
  EXPECT_NE(traced.log.find("tessaron::usb_driver] Run command: pkexec \"" + helper + "\""), std::string::npos);
  // Standard output comes before standard error, and the second line is indented behind a bar to
  // stay part of one log entry.
  EXPECT_NE(traced.log.find("tessaron::usb_driver] Output: out\n     | err\n"), std::string::npos) << traced.log;
  EXPECT_EQ(harness.invoke("should_update_usb_driver"), ok("false"));

  // With the fake gone, no folder on PATH has a pkexec, which gives a different error from a
  // failing exit status.
  fs::remove(dir.path() / "bin/pkexec");
  EXPECT_EQ(harness.invoke("install_usb_driver"), failed(R"("pkexec not found on the search path")"));
}

TEST_F(AppCommandsTest, FirstRunFlow) {
  context.initialized = false;
  // Asking twice shows that the question itself doesn't mark the first launch as done; only
  // initialize_finished does that in this test.
  for (int i = 0; i < 2; ++i) {
    auto traced = harness.invoke_traced("is_app_initialization_required");
    EXPECT_EQ(traced.answer, ok("true"));
    EXPECT_NE(traced.log.find("INFO  tessaron] First Launch"), std::string::npos);
  }
  EXPECT_EQ(harness.invoke("initialize_finished"), ok("null"));
  EXPECT_TRUE(context.initialized);
  EXPECT_EQ(harness.handle->store["a"], boost::json::value(""));
  EXPECT_EQ(harness.handle->store["d"], boost::json::value("1.7.0"));
  auto traced = harness.invoke_traced("is_app_initialization_required");
  EXPECT_EQ(traced.answer, ok("false"));
  EXPECT_EQ(traced.log.find("First Launch"), std::string::npos);

  harness.handle->fail_save = true;  // a failed save is a warning only
  EXPECT_EQ(harness.invoke("initialize_finished"), ok("null"));
  // A new version makes it visible that confirm_beta stores the handle's current version under
  // "d", replacing the 1.7.0 written earlier.
  harness.handle->version = "1.8.0-beta.1";
  EXPECT_EQ(harness.invoke("confirm_beta"), ok("null"));
  EXPECT_EQ(harness.handle->store["d"], boost::json::value("1.8.0-beta.1"));
}

TEST_F(AppCommandsTest, QuitAndRestart) {
  EXPECT_EQ(harness.invoke("quit"), ok("null"));
  EXPECT_EQ(harness.handle->exit_codes, std::vector<int>{0});
  // Uses send, not invoke, because no answer will arrive to wait for.
  auto [taken, slot] = harness.send("restart", boost::json::parse("{}"));
  ASSERT_TRUE(taken);
  // Restart happens some time after send returns, so this polls for up to 400 × 10 ms = 4 s and
  // leaves as soon as it is seen.
  for (int i = 0; i < 400 && harness.handle->restarts == 0; ++i) ::usleep(10'000);
  EXPECT_EQ(harness.handle->restarts, 1);
  EXPECT_EQ(slot->count(), 0u);  // restart never answers: the process ends
}

TEST_F(AppCommandsTest, LinksAndTheLogFolderGoToTheOpenerAsOneArgument) {
  // The ampersand, quotes and percent sign would be changed or split by a shell; a single
  // unchanged line in the .args file shows that none was involved.
  const std::string link = "https://example.com/a?b=1&c=\"q\"%20d";
  auto traced = harness.invoke_traced("open_link", boost::json::serialize(boost::json::object{{"link", link}}));
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find(R"(open_link (link: "https://example.com/a?b=1&c=\"q\"%20d"))"), std::string::npos);
  EXPECT_EQ(args_of("xdg-open"), link + "\n");

  traced = harness.invoke_traced("open_link", R"({"link":"file:///etc/passwd"})");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find("only http, https and mailto links are opened"), std::string::npos);
  // The record is the same as before, so the refused link never reached the opener, even though
  // the page still got a plain null.
  EXPECT_EQ(args_of("xdg-open"), link + "\n");

  exit_with("xdg-open", 4);
  traced = harness.invoke_traced("open_link", R"({"link":"mailto:a@b.c"})");
  EXPECT_EQ(traced.answer, ok("null"));
  // Only the standard error text is quoted; the fake's "out" is left out. The failure is logged
  // and not returned.
  EXPECT_NE(traced.log.find(" | xdg-open exited with status 4: err"), std::string::npos) << traced.log;

  fs::remove(dir.path() / "xdg-open.exit");
  fs::remove(dir.path() / "xdg-open.args");
  // The folder expected is the parent of context.log.
  EXPECT_EQ(harness.invoke("open_log_folder"), ok("null"));
  EXPECT_EQ(args_of("xdg-open"), (dir.path() / "data/log").string() + "\n");

  fs::remove(dir.path() / "xdg-open.args");
  ::setenv("TESSARON_DATA_DIR", (dir.path() / "data").c_str(), 1);
  EXPECT_EQ(harness.invoke("open_log_folder_in_fatal_mode"), ok("null"));
  ::unsetenv("TESSARON_DATA_DIR");
  EXPECT_EQ(args_of("xdg-open"), (dir.path() / "data/log").string() + "\n");
}

}  // namespace
}  // namespace tessaron::command

#include "app/context/vr_trackers.hpp"
#include "device/external_state/external_state.hpp"

namespace tessaron::command {
namespace {

TEST_F(AppCommandsTest, VrTrackersPublishedAfterTheCallAreReturned) {
  const auto& list = app::context::vr_trackers();
  // Gives the list a time stamp that is already too old when the command starts, so answering from
  // it at once would be wrong.
  list->write()->updated_at = std::chrono::steady_clock::now();  // published before the call: not taken
  auto [taken, slot] = harness.send("get_vr_trackers", boost::json::parse("{}"));
  ASSERT_TRUE(taken);
  // Waits up to 400 × 5 ms = 2 s for the command to raise its request. Publishing before that
  // could come ahead of the call and be ignored as stale.
  for (int i = 0; i < 400 && !list->read()->requested; ++i) ::usleep(5'000);
  EXPECT_TRUE(list->read()->requested);
  {
    // Trackers and time stamp change under one write access, which ends with the block so that the
    // command can read the list while the test waits.
    auto published = list->write();
    published->trackers = {{"LHR-1", "Vive Tracker 3.0"}};
    published->updated_at = std::chrono::steady_clock::now();
  }
  EXPECT_EQ(slot->wait(), ok(R"([{"id":"LHR-1","model_number":"Vive Tracker 3.0"}])"));
}

TEST_F(AppCommandsTest, VrStatusAnswersFromTheExternalStateWithoutAnEntryLine) {
  struct Case {
    bool steamvr;
    bool driver;
  };
  // The two mixed cases would catch commands that read each other's flag.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}}) {
    {
      auto state = device::external_state()->write();
      state->is_steamvr_running = c.steamvr;
      state->is_vr_driver_connected = c.driver;
    }
    auto steamvr = harness.invoke_traced("is_steamvr_running");
    auto driver = harness.invoke_traced("is_openvr_driver_active");
    EXPECT_EQ(steamvr.answer, ok(c.steamvr ? "true" : "false"));
    EXPECT_EQ(driver.answer, ok(c.driver ? "true" : "false"));
    EXPECT_EQ(steamvr.log + driver.log, "");
  }
}

}  // namespace
}  // namespace tessaron::command

#include "app/config/config_file.hpp"
#include "app/config/config_store.hpp"
#include "app/config/save_task.hpp"

namespace tessaron::command {
namespace {

TEST_F(AppCommandsTest, ConfirmedDowngradeOverwritesTheNewerFileAfterKeepingACopy) {
  auto& store = app::config::app_config_store();
  // The store is shared by the whole process, so a change mark left by an earlier test is cleared
  // first.
  store.take_if_dirty();
  const fs::path config = dir.path() / "config";
  // The first line is the format version, one above the 27 that this program writes; the line
  // break inside the JSON matters for the copy checked below.
  test_support::write_file(config, "28\n{\"from\":\n\"the future\"}");

  auto traced = harness.invoke_traced("confirm_config_downgrade");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find("INFO  tessaron::command] confirm_config_downgrade ()\n"), std::string::npos)
      << traced.log;
  EXPECT_TRUE(context.config_ready);
  // The command only marks the store as changed; the file is replaced when a saver next runs.
  EXPECT_TRUE(store.is_dirty());

  app::config::ConfigSaver saver(config);
  saver.save_if_dirty(store);
  EXPECT_FALSE(store.is_dirty());
  // The copy takes the old version as its suffix. Its content is kept but not byte for byte: the
  // line break after "from": is gone.
  EXPECT_EQ(test_support::read_file(dir.path() / "config28"), "28\n{\"from\":\"the future\"}");
  EXPECT_TRUE(test_support::read_file(config).starts_with("27\n{"));
  EXPECT_FALSE(app::config::is_config_downgrade_pending(config));

  // Without a pending downgrade the flags are set all the same.
  context.config_ready = false;
  EXPECT_EQ(harness.invoke("confirm_config_downgrade"), ok("null"));
  EXPECT_TRUE(context.config_ready);
  // Also clears the mark, so the shared store is left unchanged for later tests.
  EXPECT_TRUE(store.take_if_dirty());
}

}  // namespace
}  // namespace tessaron::command
