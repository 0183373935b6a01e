/*
 * Runs the device commands against a fresh DeviceManager in each test and checks the shared state
 * and the log they leave behind. Devices come with a LinkProbe that shows what happened to their
 * link, and the installer is a coroutine that idles until the test raises a flag, so the test
 * decides how long an installation lasts. A test that installs therefore waits for the start,
 * raises the flag and waits for the slot to be free before it ends.
 */
#include "device/device_commands.hpp"

#include <atomic>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include "device/test_devices.hpp"
#include "prelude/runtime.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device {
namespace {

using firmware::FirmwareInstallerState;
using firmware::FirmwareInstallerTarget;
using firmware::FirmwareUpdaterMode;
using serial_device::communicator::SerialDeviceKind;
using test_support::eventually;

// An installer that runs until released.
struct FakeInstaller {
  // A count instead of a flag, so that a second installation (2) can be told from the first (1).
  std::atomic<int> started{0};
  std::atomic<bool> release{false};
};

// Both shared handles are taken by value, so the coroutine's frame keeps them alive however often
// it is suspended.
boost::asio::awaitable<void> run_fake_installer(std::shared_ptr<FakeInstaller> fake, FirmwareInstallerTarget target,
                                                firmware::SharedFirmwareInstallerState state) {
  ++fake->started;
  // The lock lasts for this statement alone and is not held across a co_await.
  state->lock()->target = std::move(target);
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
  while (!fake->release) {
    timer.expires_after(std::chrono::milliseconds(1));
    co_await timer.async_wait(boost::asio::use_awaitable);
  }
  state->lock()->target.reset();
}

class DeviceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::install_logger_once();
    prelude::start_runtime();
  }
  // Returns a copy of the manager's handles and frees the manager's lock; a change made through
  // the copy reaches the state the commands use.
  DeviceManager shares() { return *manager.lock(); }
  std::shared_ptr<testing::LinkProbe> add(const std::string& id) {
    auto [device, probe] = testing::probed_device(id);
    shares().devices->lock()->devices.push_back(std::move(device));
    return probe;
  }
  // Success means that the installation was accepted, not that it has ended. The lambda hands the
  // coroutine its own share of the fake.
  prelude::Result<void> install(FirmwareInstallerTarget target) {
    return install_firmware(manager, std::move(target), [fake = fake](auto t, auto s) {
      return run_fake_installer(fake, std::move(t), std::move(s));
    });
  }
  bool slot_free() { return !shares().firmware_installer->lock()->is_installer_running; }

  prelude::MutexLocked<DeviceManager> manager{new_device_manager()};
  std::shared_ptr<FakeInstaller> fake = std::make_shared<FakeInstaller>();
};

TEST_F(DeviceCommands, SelectingTakesTheKindOfTheFirstMatchingEntryAndLogsTheIdAsText) {
  // B is listed twice with different kinds, Fennick first, so a result of Verlane would mean that
  // the last match was taken.
  shares().device_state->lock()->device_info = {{"A", {DeviceSummary::Fennick2{}}},
                                                {"B", {DeviceSummary::Fennick{}}},
                                                {"B", {DeviceSummary::Verlane{}}}};
  test_support::LogCapture log;
  select_device_id(manager, "B");
  EXPECT_EQ(shares().device_state->lock()->selected_device, (SelectedDevice{"B", DeviceKind::Fennick}));
  EXPECT_EQ(test_support::count_text(log.text(), "INFO  tessaron::device] device_select_device_id (id: B)\n"), 1u)
      << log.text();

  select_device_id(manager, "C");  // not described yet: nothing changes
  select_device_id(manager, "b");
  EXPECT_EQ(shares().device_state->lock()->selected_device, (SelectedDevice{"B", DeviceKind::Fennick}));

  deselect_device(manager);
  EXPECT_FALSE(shares().device_state->lock()->selected_device);
  EXPECT_EQ(shares().device_state->lock()->device_info.size(), 3u);
}

TEST_F(DeviceCommands, TheMainControllerIsStoredAsGivenAndComparedByteForByte) {
  EXPECT_FALSE(is_main_handheld_controller(manager, ""));
  // The device list is empty in this test, so the id is stored without a look-up.
  set_main_handheld_controller(manager, "NOT-PRESENT");
  EXPECT_EQ(shares().devices->lock()->main_handheld_controller_id, "NOT-PRESENT");
  EXPECT_TRUE(is_main_handheld_controller(manager, "NOT-PRESENT"));
  EXPECT_FALSE(is_main_handheld_controller(manager, "not-present"));
  EXPECT_FALSE(is_main_handheld_controller(manager, "NOT-PRESEN"));
  set_main_handheld_controller(manager, std::nullopt);
  for (const char* id : {"", "NOT-PRESENT", "None"}) EXPECT_FALSE(is_main_handheld_controller(manager, id)) << id;
}

TEST_F(DeviceCommands, InitialisingTheInstallerResetsOnlyTheMode) {
  auto state = shares().firmware_installer->lock()->state;
  *state->lock() = FirmwareInstallerState{FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, "SN1"},
                                          FirmwareUpdaterMode::Installing, 37};
  initialize_firmware_installer(manager);
  EXPECT_EQ(get_firmware_installer_state(manager),
            (FirmwareInstallerState{FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, "SN1"},
                                    FirmwareUpdaterMode::Idle, 37}));
  *state->lock() = FirmwareInstallerState{std::nullopt, FirmwareUpdaterMode::Error, 0};
  // Target and progress already hold their defaults here, so turning Error into Idle makes the
  // whole state equal to a default one.
  initialize_firmware_installer(manager);
  EXPECT_EQ(get_firmware_installer_state(manager), FirmwareInstallerState{});
}

struct DetachCase {
  FirmwareInstallerTarget target;
  bool detaches_sn1;
};

class InstallDetaches : public DeviceCommands, public ::testing::WithParamInterface<DetachCase> {};

TEST_P(InstallDetaches, OnlyTheDeviceOfTheTargetedDongle) {
  auto sn1 = add("SN1");
  auto sn2 = add("SN2");
  // The probes are read right after this call without waiting, so the detaching has to be done
  // before install returns.
  ASSERT_TRUE(install(GetParam().target));
  EXPECT_EQ(sn1->dropped.load(), GetParam().detaches_sn1);
  EXPECT_FALSE(sn2->dropped);
  EXPECT_EQ(shares().devices->lock()->devices.size(), 2u);  // a detached device stays
  const auto sn1_alive = [&] {
    auto list = shares().devices->lock();
    return (*device_link(*find_device(*list, "SN1"))->lock())->is_alive();
  };
  // Holds in the detached case too: while the installer runs, the link put in place of the lent
  // one answers alive.
  EXPECT_TRUE(sn1_alive());
  EXPECT_TRUE(eventually([&] { return fake->started == 1; }));
  fake->release = true;
  // Once the installer has ended, a lent port's link answers dead, so that the port watcher
  // takes the port back or, with the dongle gone, removes the device.
  EXPECT_TRUE(eventually([&] { return slot_free(); }));
  // With detaches_sn1 true this waits until the link answers dead; with false the original link
  // has to be alive still.
  EXPECT_TRUE(eventually([&] { return sn1_alive() != GetParam().detaches_sn1; }));
}

// Only the first case names SN1 by both kind and id. A matching kind without an id detaches
// nothing, and an unknown id is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Targets, InstallDetaches,
    ::testing::Values(DetachCase{{SerialDeviceKind::Fennick2Dongle, "SN1"}, true},
                      DetachCase{{SerialDeviceKind::Fennick2Dongle, std::nullopt}, false},
                      DetachCase{{SerialDeviceKind::FennickDongle, "SN1"}, false},  // another family's dongle
                      DetachCase{{SerialDeviceKind::VerlaneDongle, "SN1"}, false},
                      DetachCase{{SerialDeviceKind::Fennick2Left, "SN1"}, false},  // a hand unit
                      DetachCase{{SerialDeviceKind::Fennick2Dongle, "SN3"}, false}));

TEST_F(DeviceCommands, ASecondInstallWhileOneRunsIsRefusedAndTouchesNothing) {
  auto sn1 = add("SN1");
  auto sn2 = add("SN2");
  ASSERT_TRUE(install({SerialDeviceKind::Fennick2Dongle, "SN1"}));
  ASSERT_TRUE(eventually([&] { return fake->started == 1; }));
  test_support::LogCapture log;

  auto second = install({SerialDeviceKind::Fennick2Dongle, "SN2"});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message, "Firmware installer is already running");
  EXPECT_NE(log.text().find("WARN  tessaron::device] Firmware installer is already running | "
                            "FirmwareInstallerTarget { kind: Fennick2Dongle, id: Some(\"SN2\") }"),
            std::string::npos)
      << log.text();
  // The refusal has to come before the detaching, or SN2 would lose its link for an installation
  // that never starts.
  EXPECT_FALSE(sn2->dropped);
  EXPECT_EQ(get_firmware_installer_state(manager).target,
            (FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, "SN1"}));

  fake->release = true;
  ASSERT_TRUE(eventually([&] { return slot_free(); }));
  // Lowered only after the slot is free: the first installer polls this flag and could miss a
  // shorter pulse, then run on.
  fake->release = false;
  EXPECT_TRUE(install({SerialDeviceKind::Fennick2Dongle, "SN2"}));
  EXPECT_TRUE(sn2->dropped);
  EXPECT_TRUE(eventually([&] { return fake->started == 2; }));
  fake->release = true;
  EXPECT_TRUE(eventually([&] { return slot_free(); }));
}

}  // namespace
}  // namespace tessaron::device
