/*
 * Runs the firmware installer against a fake flashing tool and a simulated port, and checks the
 * state it publishes. The installer waits until its target is listed, starts the tool, turns its
 * output lines into progress, and ends in Success or Error. That state sits behind a lock shared
 * with the test, which reads it during a run and can set it to Idle to call off a waiting
 * installer. The runtime must be started and the resource folder and port list set before an
 * installer is spawned, which SetUp does.
 */
#include "serial_device/firmware_installer/firmware_installer.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "app/context/context.hpp"
#include "prelude/runtime.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::serial_device::firmware_installer {
namespace {

namespace fs = std::filesystem;

TEST(FirmwareInstaller, ImagesProgressLinesAndDebugForm) {
  EXPECT_EQ(firmware_image_path(SerialDeviceKind::Fennick2Dongle), "firmware/fennick2/M.bin");
  EXPECT_EQ(firmware_image_path(SerialDeviceKind::VerlaneRight), "firmware/verlane/R.bin");
  EXPECT_EQ(firmware_image_path(SerialDeviceKind::OrbiskTracker), std::nullopt);
  EXPECT_EQ(parse_progress_line("Writing at 0x00010000... (37 %)"), std::optional<std::uint8_t>(37));
  // 300 does not fit a percentage: the line still counts as progress, but with the value 0. A line
  // without a percentage gives nullopt.
  EXPECT_EQ(parse_progress_line("Writing at 0x1 (300 %)"), std::optional<std::uint8_t>(0));
  EXPECT_EQ(parse_progress_line("Wrote 1 bytes"), std::nullopt);
  EXPECT_EQ(debug_form({SerialDeviceKind::Fennick2Left, "A1"}),
            "FirmwareInstallerTarget { kind: Fennick2Left, id: Some(\"A1\") }");
  EXPECT_EQ(firmware_updater_mode_name(FirmwareUpdaterMode::Finishing), "Finishing");
}

// A resources folder with a fake flashing tool and a simulated dongle port.
class FirmwareInstallerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::install_logger_once();
    prelude::start_runtime();
    dir_ = fs::temp_directory_path() / ("tessaron-flash-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "firmware");
    // The installer looks for both the tool and the images below this folder.
    app::context::app_context()->write()->resource_dir = dir_;
    std::ofstream(dir_ / "ports.json")
        << R"([{"port_name":"/dev/simulated0","vid":4292,"pid":27431,"serial":"D1"}])";
    ::setenv("TESSARON_SIMULATED_PORTS", (dir_ / "ports.json").c_str(), 1);
  }
  // The folder name is the same for all tests of this process, so it must go: a leftover tool or
  // argv.txt would upset the tests that need them absent or count lines.
  void TearDown() override { fs::remove_all(dir_); }

  void write_tool(const std::string& body) {
    const auto path = dir_ / "firmware" / "esptool";
    // The script first appends its arguments to argv.txt, one line per run, so the line count is
    // the number of starts. The stream is a temporary and closes at the end of the statement,
    // before the file is run.
    std::ofstream(path) << "#!/bin/sh\necho \"$@\" >> " << (dir_ / "argv.txt").string() << "\n" << body;
    ::chmod(path.c_str(), 0755);
  }

  FirmwareInstallerState run(FirmwareInstallerTarget target) {
    std::promise<void> done;
    // The captures live in the lambda object and not in the coroutine, so the lambda needs a name
    // and must outlast the task. Waiting on the promise below keeps it and the promise in scope.
    auto task = [&]() -> boost::asio::awaitable<void> {
      co_await run_firmware_installer(target, state_);
      done.set_value();
    };
    prelude::spawn(task());
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return *state_->lock();
  }

  fs::path dir_;
  SharedFirmwareInstallerState state_ = std::make_shared<prelude::MutexLocked<FirmwareInstallerState>>();
};

TEST_F(FirmwareInstallerRun, ProgressThenSuccessEvenWithAFailingExitCode) {
  test_support::LogCapture log;
  // The pauses give the watcher, which looks every 5 ms, time to see each state. The "Leaving."
  // line makes this a success in spite of exit code 3.
  write_tool(
      "echo 'Writing at 0x00010000... (37 %)'\n"
      "sleep 0.3\n"
      "echo 'Writing at 0x00020000... (100 %)'\n"
      "sleep 0.3\n"
      "printf 'Leaving.\\r\\n'\n"
      "exit 3\n");
  // Filled by the watcher thread alone and read after the join, so it needs no lock.
  std::vector<FirmwareInstallerState> seen;
  std::atomic<bool> watching = true;
  std::thread watcher([&] {
    while (watching) {
      auto now = *state_->lock();
      if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Without an id, a listed port of the right kind will do, here the one with serial D1.
  const auto final_state = run({SerialDeviceKind::Fennick2Dongle, std::nullopt});
  watching = false;
  watcher.join();

  EXPECT_EQ(final_state, (FirmwareInstallerState{std::nullopt, FirmwareUpdaterMode::Success, 0}));
  const auto has = [&](FirmwareUpdaterMode mode, std::uint8_t progress) {
    return std::any_of(seen.begin(), seen.end(), [&](auto& s) { return s.mode == mode && s.progress == progress; });
  };
  EXPECT_TRUE(has(FirmwareUpdaterMode::Installing, 37));
  // Reaching 100 % moves the mode on to Finishing while the tool is still running.
  EXPECT_TRUE(has(FirmwareUpdaterMode::Finishing, 100));
  std::ifstream argv(dir_ / "argv.txt");
  std::string line;
  std::getline(argv, line);
  EXPECT_EQ(line, "--chip esp32 --port /dev/simulated0 -b 460800 write_flash 0 " +
                      (dir_ / "firmware/fennick2/M.bin").string());
  // The carriage return the tool printed is gone from the logged line.
  EXPECT_NE(log.text().find("ESPTOOL: Leaving.\n"), std::string::npos);
  EXPECT_NE(log.text().find("Update completed"), std::string::npos);
}

TEST_F(FirmwareInstallerRun, FiveFailedAttemptsEndInError) {
  // The reason kept is the last line the tool printed.
  write_tool("echo 'Writing at 0x1 (5 %)'\necho ''\nexit 0\n");
  // The blank line echoed last does not replace the reason. Exit code 0 does not help either, as
  // "Leaving." was not printed.
  EXPECT_EQ(run({SerialDeviceKind::Fennick2Dongle, "D1"}),
            (FirmwareInstallerState{std::nullopt, FirmwareUpdaterMode::Error, 0, "Writing at 0x1 (5 %)"}));
  std::ifstream argv(dir_ / "argv.txt");
  int attempts = 0;
  for (std::string line; std::getline(argv, line);) ++attempts;
  EXPECT_EQ(attempts, 5);
}

TEST_F(FirmwareInstallerRun, MissingToolFailsEveryAttempt) {
  test_support::LogCapture log;
  // No tool was written to the folder, so the start itself fails.
  EXPECT_EQ(run({SerialDeviceKind::Fennick2Dongle, "D1"}).mode, FirmwareUpdaterMode::Error);
  EXPECT_NE(log.text().find("Failed to install firmware: Failed to start command"), std::string::npos);
}

// A tool that is not there is not tried five times: one failure, logged once, its reason kept
// for the page. A new installation starts without the old reason.
TEST_F(FirmwareInstallerRun, AMissingToolFailsOnceWithItsReason) {
  test_support::LogCapture log;
  const auto state = run({SerialDeviceKind::Fennick2Dongle, "D1"});
  const std::string reason =
      "Failed to start command: " + (dir_ / "firmware/esptool").string() + ": No such file or directory";
  EXPECT_EQ(state, (FirmwareInstallerState{std::nullopt, FirmwareUpdaterMode::Error, 0, reason}));
  EXPECT_EQ(test_support::count_text(log.text(), "Failed to install firmware: "), 1u) << log.text();
  // The newline at the end proves that the reason closes the log line, with nothing added after
  // it.
  EXPECT_EQ(test_support::count_text(log.text(), "Failed to install firmware: " + reason + "\n"), 1u);

  write_tool("echo Leaving.\n");
  // Runs on the same shared state as the failure above. The expected value leaves the reason at
  // its default, so a reason carried over would fail the comparison.
  EXPECT_EQ(run({SerialDeviceKind::Fennick2Dongle, "D1"}),
            (FirmwareInstallerState{std::nullopt, FirmwareUpdaterMode::Success, 0}));
}

TEST_F(FirmwareInstallerRun, ATargetThatIsNeverListedKeepsWaiting) {
  write_tool("echo Leaving.\n");
  // Spawned directly because run() would block until its 20-second limit: the port list holds D1
  // and not OTHER.
  prelude::spawn(run_firmware_installer({SerialDeviceKind::Fennick2Dongle, "OTHER"}, state_));
  std::this_thread::sleep_for(std::chrono::milliseconds(350));
  const auto state = *state_->lock();
  EXPECT_EQ(state.mode, FirmwareUpdaterMode::Waiting);
  EXPECT_EQ(state.target, (FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, "OTHER"}));
}

TEST_F(FirmwareInstallerRun, AWaitingInstallerResetToIdleEndsWithoutRunningTheTool) {
  write_tool("echo Leaving.\n");
  const FirmwareInstallerTarget target{SerialDeviceKind::Fennick2Dongle, "LATER"};
  std::promise<void> done;
  auto task = [&]() -> boost::asio::awaitable<void> {
    co_await run_firmware_installer(target, state_);
    done.set_value();
  };
  prelude::spawn(task());
  auto ended = done.get_future();
  while (state_->lock()->mode != FirmwareUpdaterMode::Waiting) std::this_thread::yield();
  // Written once Waiting has been seen, so that the installer cannot put its own Waiting over it
  // when it starts.
  state_->lock()->mode = FirmwareUpdaterMode::Idle;
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(state_->lock()->mode, FirmwareUpdaterMode::Idle);
  // The tool's first act is to write this file, so its absence shows that the tool was not
  // started.
  EXPECT_FALSE(fs::exists(dir_ / "argv.txt"));
}

}  // namespace
}  // namespace tessaron::serial_device::firmware_installer
