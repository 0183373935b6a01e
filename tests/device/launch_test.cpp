/*
 * Drives the launch gate of the device manager with hooks that record their calls instead of
 * opening sockets or starting loops. The gate runs as a coroutine on the runtime, asks a predicate
 * whether it may start, and asks again when a change is signalled. Once allowed, it calls the
 * hooks in a fixed order, and a failed socket binding stops it before the later ones. The test
 * thread follows along through atomics and a step list guarded by a mutex.
 */
#include "device/launch.hpp"

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

#include "app/context/context.hpp"
#include "prelude/runtime.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device {
namespace {

using test_support::eventually;

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::install_logger_once();
    app::context::install_fatal_state_hook();
    prelude::start_runtime();
  }

  // Hooks that record the order they are called in; the OSC sockets answer `osc`.
  DeviceManagerLaunchHooks recording_hooks(prelude::Result<void> osc = {}) {
    DeviceManagerLaunchHooks hooks;
    // The answer is captured by value because the hook is called after this function has returned.
    hooks.open_osc_sockets = [this, osc](const SharedDeviceList& devices) {
      // Comparing the shared pointers shows that the hook was handed the manager's own list and
      // not a new one.
      EXPECT_EQ(devices, shares.devices);
      note("osc");
      return osc;
    };
    hooks.spawn_output_loop = [this](const SharedDeviceList& devices) {
      EXPECT_EQ(devices, shares.devices);
      note("output");
    };
    hooks.spawn_device_state_server = [this](const DeviceManager& given) {
      EXPECT_EQ(given.device_state, shares.device_state);
      EXPECT_EQ(given.devices, shares.devices);
      note("state");
    };
    hooks.spawn_vr_link = [this](const SharedDeviceList&) { note("vr"); };
    return hooks;
  }
  void note(const char* step) {
    // Hooks run on the runtime's threads while the test reads the steps, so both sides take this
    // mutex.
    std::lock_guard lock(mutex);
    steps.push_back(step);
  }
  std::vector<std::string> taken() {
    std::lock_guard lock(mutex);
    return steps;
  }
  void spawn_gate(DeviceManagerLaunchHooks hooks) {
    prelude::spawn([this, hooks = std::move(hooks)]() -> boost::asio::awaitable<void> {
      // The predicate counts its calls, which lets a test wait until the gate has really looked
      // before changing anything.
      co_await launch_device_manager_when_ready(hooks, {[this] { ++polls; return allowed.load(); }, &changed},
                                                manager);
      ended = true;
    });
  }

  SharedDeviceManager manager = std::make_shared<prelude::MutexLocked<DeviceManager>>(new_device_manager());
  // The copy holds the same shared parts as the manager, so hooks can compare against them without
  // taking the manager's lock. It is initialised from the manager and must stay declared after it.
  DeviceManager shares = *manager->lock();
  std::atomic<bool> allowed{false};
  std::atomic<int> polls{0};
  prelude::ChangeSignal changed;
  std::atomic<bool> ended{false};
  std::mutex mutex;
  std::vector<std::string> steps;
};

TEST_F(LaunchTest, TheGateWaitsForTheStartThenLaunchesOnceInOrderAndEnds) {
  test_support::LogCapture log;
  spawn_gate(recording_hooks());
  ASSERT_TRUE(eventually([&] { return polls >= 1; }));
  changed.notify();  // a change that leaves the gate shut
  ASSERT_TRUE(eventually([&] { return polls >= 2; }));
  EXPECT_TRUE(taken().empty());
  EXPECT_EQ(log.text().find("Launch DeviceManager"), std::string::npos);

  // The value is set before the notification. In the other order the gate could look too early,
  // see false and go on waiting.
  allowed = true;
  changed.notify();
  ASSERT_TRUE(eventually([&] { return ended.load(); }));
  EXPECT_EQ(taken(), (std::vector<std::string>{"osc", "output", "state", "vr"}));
  EXPECT_EQ(test_support::count_text(log.text(), "INFO  tessaron::device] Launch DeviceManager\n"), 1u) << log.text();
  EXPECT_FALSE(app::context::app_context()->read()->is_fatal_error);
}

TEST_F(LaunchTest, PartsNotBuiltYetAreLeftOut) {
  test_support::LogCapture log;
  allowed = true;
  // Default hooks are empty functions. The launch has to skip them, since calling an empty
  // std::function throws.
  spawn_gate(DeviceManagerLaunchHooks{});
  ASSERT_TRUE(eventually([&] { return ended.load(); }));
  EXPECT_EQ(test_support::count_text(log.text(), "Launch DeviceManager"), 1u);
}

TEST_F(LaunchTest, AFailedSocketBindingSpawnsNothingAndIsFatal) {
  test_support::LogCapture log;
  allowed = true;
  spawn_gate(recording_hooks(prelude::make_error("Failed to run IpcManager: Failed to create UdpSocket: in use")));
  // The test waits for the fatal state and not for the end of the gate, which does not return
  // after this failure.
  ASSERT_TRUE(eventually([&] { return app::context::app_context()->read()->is_fatal_error; }));
  const std::string text = log.text();
  EXPECT_NE(text.find("ERROR tessaron::prelude::error] Failed to run DeviceManager ("), std::string::npos) << text;
  EXPECT_NE(text.find(") | Error Message: Failed to run IpcManager: Failed to create UdpSocket: in use"),
            std::string::npos);
  EXPECT_EQ(text.find("Launch DeviceManager"), std::string::npos);
  // The socket hook ran and failed, so its step is recorded, but none of the three that follow it
  // are.
  EXPECT_EQ(taken(), std::vector<std::string>{"osc"});
  EXPECT_FALSE(ended);
  EXPECT_TRUE(manager->lock()->devices);  // the manager's lock was released before the fatal path
}

}  // namespace
}  // namespace tessaron::device
