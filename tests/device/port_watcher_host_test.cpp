/*
 * Checks the host through which a port watcher reaches the device manager: which port the
 * installer has claimed, which device becomes selected, which devices are dead or have their port
 * back, and how a new glove is set up. The host works on the same shared state as the manager, so
 * the tests change one side and read the other. The last test is about locking: it looks at the
 * device list from other threads while the set-up calls out, to show that the list is free during
 * the slow building and already holds the glove when the tasks start.
 */
#include "device/port_watcher_host.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <thread>

#include "device/lent_port_link.hpp"
#include "device/test_devices.hpp"
#include "serial_device/communicator/pty_pair.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device {
namespace {

using serial_device::firmware_installer::FirmwareInstallerTarget;

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  app::config::AppConfigStore store{app::config::AppConfig{}};
  DeviceManager shares = new_device_manager();
  // The host is built from the store and the shares, so it has to stay declared after them. Its
  // spawn function drops the coroutine, and no task runs in these tests.
  DeviceManagerPortWatcherHost host{shares, FamilySetUpEnvironment{store, {}, [](boost::asio::awaitable<void>) {}}};
};

TEST_F(HostTest, TheInstallerTargetBecomesThePortsLeftOut) {
  EXPECT_FALSE(host.installer_target());
  auto state = shares.firmware_installer->lock()->state;
  // The target is replaced under the state's own lock. The host reads it again on each call, so
  // the later change is seen without a new host.
  state->lock()->target = FirmwareInstallerTarget{SerialDeviceKind::Fennick2Dongle, "SN1"};
  auto filter = host.installer_target();
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->kind, SerialDeviceKind::Fennick2Dongle);
  EXPECT_EQ(filter->serial_number, "SN1");
  state->lock()->target = FirmwareInstallerTarget{SerialDeviceKind::FennickLeft, std::nullopt};
  EXPECT_EQ(host.installer_target()->kind, SerialDeviceKind::FennickLeft);
  // A target without a serial number is passed on that way, with the kind still set.
  EXPECT_FALSE(host.installer_target()->serial_number);
}

struct SelectionCase {
  SerialDeviceKind kind;
  // Empty means that this kind must leave the selection unset.
  std::optional<DeviceKind> selected;
};

class SelectionByKind : public HostTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionByKind, NamesTheDongleFamily) {
  // A listed device with this id is needed before anything can be selected. It is a Fennick2
  // device in every case, so the expected family can come only from the kind argument.
  shares.devices->lock()->devices.push_back(testing::fennick2_device("SN1"));
  host.select_device_if_none("SN1", GetParam().kind);
  auto selected = shares.device_state->lock()->selected_device;
  if (!GetParam().selected) {
    EXPECT_FALSE(selected);
    return;
  }
  ASSERT_TRUE(selected);
  // The parameter is known to be set here, because the empty case has returned above.
  EXPECT_EQ(*selected, (SelectedDevice{"SN1", *GetParam().selected}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SelectionByKind,
                         ::testing::Values(SelectionCase{SerialDeviceKind::FennickDongle, DeviceKind::Fennick},
                                           SelectionCase{SerialDeviceKind::VerlaneDongle, DeviceKind::Verlane},
                                           SelectionCase{SerialDeviceKind::Fennick2Dongle, DeviceKind::Fennick2},
                                           SelectionCase{SerialDeviceKind::Fennick2Left, std::nullopt}));

TEST_F(HostTest, AnExistingSelectionIsKept) {
  for (const char* id : {"SN1", "SN2"}) shares.devices->lock()->devices.push_back(testing::fennick2_device(id));
  host.select_device_if_none("SN1", SerialDeviceKind::Fennick2Dongle);
  // SN2 is listed and would qualify, but the first call has already filled the selection.
  host.select_device_if_none("SN2", SerialDeviceKind::Fennick2Dongle);
  EXPECT_EQ(shares.device_state->lock()->selected_device->id, "SN1");
}

TEST_F(HostTest, ADongleWithoutADeviceIsNotSelected) {
  host.select_device_if_none("SN1", SerialDeviceKind::FennickDongle);  // its family set nothing up
  EXPECT_FALSE(shares.device_state->lock()->selected_device);
  shares.devices->lock()->devices.push_back(testing::fennick2_device("SN2"));
  // The refused call left the selection open, so the next dongle that does have a device can still
  // take it.
  host.select_device_if_none("SN2", SerialDeviceKind::Fennick2Dongle);
  EXPECT_EQ(shares.device_state->lock()->selected_device, (SelectedDevice{"SN2", DeviceKind::Fennick2}));
}

TEST_F(HostTest, DeadDevicesAreRemovedFromTheSharedList) {
  // The probe stays with the test after the device has moved into the list, so the test can
  // declare it dead later.
  auto [device, probe] = testing::probed_device("SN1");
  shares.devices->lock()->devices.push_back(std::move(device));
  shares.devices->lock()->main_handheld_controller_id = "SN1";
  // While the probe reports life nothing is removed, which shows that the later removal is due to
  // the flag.
  EXPECT_TRUE(host.remove_dead_devices().empty());
  probe->alive = false;
  EXPECT_EQ(host.remove_dead_devices(), std::vector<std::string>{"SN1"});
  EXPECT_TRUE(shares.devices->lock()->devices.empty());
  // The main controller id must go together with its device, or it would name one that is no
  // longer listed.
  EXPECT_FALSE(shares.devices->lock()->main_handheld_controller_id);
}

TEST_F(HostTest, APortIsReturnedOnceItsLoanHasEndedWhileTheDeviceStillHoldsTheLentLink) {
  auto [device, probe] = testing::probed_device("SN1");  // a serial link: never returned
  shares.devices->lock()->devices.push_back(std::move(device));
  Device lent = testing::fennick2_device("SN2");
  // The character is just a token. What matters is how long the shared pointer lives, as that
  // stands for the length of the loan.
  auto loan = std::make_shared<const char>();
  device_replace_serial_link(lent, std::make_unique<LentPortLink>(loan));
  shares.devices->lock()->devices.push_back(std::move(lent));
  EXPECT_TRUE(host.returned_ports().empty());
  // Dropping the test's pointer ends the loan. This works because the link held by the device does
  // not keep the token alive itself.
  loan.reset();
  EXPECT_EQ(host.returned_ports(), std::vector<std::string>{"SN2"});
  // The dead lent link also makes the device removable, should its dongle not come back.
  EXPECT_EQ(host.remove_dead_devices(), std::vector<std::string>{"SN2"});
  // SN2 has left the list, so there is no device left to report a returned port for.
  EXPECT_TRUE(host.returned_ports().empty());
}

// How the list stood whenever the set-up called out, seen from another thread as the
// device thread sees it: locked, or free without or with the new device.
enum class ListLook { Held, WithoutTheDevice, WithTheDevice };
// GoogleTest finds this overload and prints names instead of raw bytes when a comparison fails.
// The names are indexed by the enum's value and must keep its order.
void PrintTo(ListLook look, std::ostream* out) {
  constexpr std::array kNames{"Held", "WithoutTheDevice", "WithTheDevice"};
  *out << kNames.at(static_cast<std::size_t>(look));
}

// Records how the device list looks at chosen moments. It tries the lock from a new thread because
// the calling thread may hold it already, and locking twice on one thread could hang.
class ListLooks {
 public:
  ListLooks(prelude::MutexLocked<DeviceList>& devices, std::string id) : devices_(devices), id_(std::move(id)) {}
  // A thread that found the list held finishes once the set-up lets go of it.
  ~ListLooks() {
    for (auto& thread : threads_) thread.join();
  }

  void look() {
    // The promise is shared with the thread, since a thread stuck on the lock may set it after
    // this function has returned.
    auto seen = std::make_shared<std::promise<bool>>();
    auto answer = seen->get_future();
    threads_.emplace_back([this, seen] { seen->set_value(find_device(*devices_.lock(), id_) != nullptr); });
    // A thread that cannot answer within five seconds is taken to be blocked on the lock. The look
    // is noted as Held and the set-up continues, which lets the lock go and the thread finish.
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      looks.push_back(ListLook::Held);
    } else {
      looks.push_back(answer.get() ? ListLook::WithTheDevice : ListLook::WithoutTheDevice);
    }
  }

  std::vector<ListLook> looks;

 private:
  // The list is held by reference and must outlive this object, whose destructor waits for threads
  // that use it.
  prelude::MutexLocked<DeviceList>& devices_;
  std::string id_;
  std::vector<std::thread> threads_;
};

TEST(HostSetUp, ANewGloveIsBuiltWhileTheListIsFreeAndItsTasksStartOnceItIsListed) {
  test_support::install_logger_once();
  app::config::AppConfigStore store{app::config::AppConfig{}};
  DeviceManager shares = new_device_manager();
  // Both recorders come after the shares and before the host, so they are destroyed after the host
  // and before the list. Two are used to keep the building phase apart from the spawning phase.
  ListLooks building(*shares.devices, "SN1");
  ListLooks spawning(*shares.devices, "SN1");
  // The estimator factory stands for the hands' ONNX sessions, the slow part of the set-up.
  DeviceManagerPortWatcherHost host{
      shares, FamilySetUpEnvironment{store,
                                     {.fennick = {},
                                      .fennick2 =
                                          [&](const std::string&, bool, std::uint32_t) {
                                            // The factory is called for each hand, which gives the
                                            // two looks expected below.
                                            building.look();
                                            return std::unique_ptr<fennick2::HandPoseEstimator>();
                                          }},
                                     [&](boost::asio::awaitable<void>) { spawning.look(); }}};
  serial_device::communicator::PtyPair pty;
  // The pseudo-terminal gives the set-up a real serial device to own without any hardware.
  auto port = serial_device::communicator::SerialPort::open(pty.slave_name);
  ASSERT_TRUE(port.ok());
  auto device = serial_device::communicator::SerialDevice::create(std::move(port).value());
  ASSERT_TRUE(device.ok());

  host.setup_device(std::move(device).value(), "SN1", SerialDeviceKind::Fennick2Dongle);

  EXPECT_EQ(building.looks, (std::vector{ListLook::WithoutTheDevice, ListLook::WithoutTheDevice}))
      << "both hands' estimators are made while the list is free";
  EXPECT_EQ(spawning.looks, (std::vector{ListLook::WithTheDevice, ListLook::WithTheDevice}))
      << "the ticker and the device task start once the glove is listed, the list free again";
  // The set-up also made the new glove the main controller, as none was set before.
  EXPECT_EQ(shares.devices->lock()->main_handheld_controller_id, "SN1");
}

}  // namespace
}  // namespace tessaron::device
