/*
 * Checks the device registry behind DeviceManager: look-up by id, exchange of a device's link and
 * removal of devices whose link is dead. Devices are pushed straight into the shared list, and the
 * LinkProbe kept for each lets a test declare its link dead, count the requests it got and see
 * when it is let go. Nothing is removed in the background; a dead device stays listed until the
 * test calls remove_dead_devices.
 */
#include "device/device_manager.hpp"

#include <map>

#include <gtest/gtest.h>

#include "device/test_devices.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device {
namespace {

using testing::probed_device;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  std::shared_ptr<testing::LinkProbe> add(const std::string& id) {
    auto [device, probe] = probed_device(id);
    manager.lock()->devices->lock()->devices.push_back(std::move(device));
    return probe;
  }
  // The reference outlives both locks, which end with this statement. It stays valid because the
  // fixture's manager keeps the list, but references to single devices last only until the list
  // changes.
  DeviceList& list() { return *manager.lock()->devices->lock(); }  // tests run on one thread

  prelude::MutexLocked<DeviceManager> manager{new_device_manager()};
};

TEST_F(Registry, StartsEmptyWithNothingSelectedAndTheInstallerIdle) {
  DeviceManager parts = *manager.lock();
  EXPECT_TRUE(parts.devices->lock()->devices.empty());
  EXPECT_FALSE(parts.devices->lock()->main_handheld_controller_id);
  EXPECT_TRUE(parts.device_state->lock()->device_info.empty());
  EXPECT_FALSE(parts.device_state->lock()->selected_device);
  auto slot = parts.firmware_installer->lock();
  EXPECT_FALSE(slot->is_installer_running);
  EXPECT_EQ(*slot->state->lock(), serial_device::firmware_installer::FirmwareInstallerState{});
}

TEST_F(Registry, AnEmptyRegistryFindsNothing) {
  EXPECT_EQ(find_device(list(), "SN1"), nullptr);
  EXPECT_EQ(find_device(list(), ""), nullptr);
  EXPECT_FALSE(find_family_device<Fennick2Device>("SN1", manager));
}

TEST_F(Registry, IdsAreComparedByteForByte) {
  add("SN1");
  // Differs from the first id by case and by a trailing space, so the look-up of "sn1" below must
  // match neither.
  add("sn1 ");
  ASSERT_NE(find_device(list(), "SN1"), nullptr);
  EXPECT_EQ(device_id(*find_device(list(), "sn1 ")), "sn1 ");
  EXPECT_EQ(find_device(list(), "sn1"), nullptr);
  EXPECT_EQ(find_device(list(), "SN"), nullptr);
  // The explicit length of 4 keeps the NUL in the view; a comparison that stopped at the NUL would
  // wrongly find SN1.
  EXPECT_EQ(find_device(list(), std::string_view("SN1\0", 4)), nullptr);
}

TEST_F(Registry, TheFamilysLookUpHandsOutTheDevicesOwnShares) {
  add("SN1");
  add("SN2");
  auto found = find_family_device<Fennick2Device>("SN2", manager);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->device_id, "SN2");
  const auto& stored = std::get<Fennick2Device>(*find_device(list(), "SN2")).parts;
  // These compare handles, not contents: whoever holds the result works on the same link and stop
  // flag as the registry.
  EXPECT_EQ(found->context, stored.context);
  EXPECT_EQ(found->link, stored.link);
  EXPECT_EQ(found->events, stored.events);
  EXPECT_EQ(found->stop, stored.stop);
  // The registry is free again: the command locks the shares on its own.
  EXPECT_TRUE(manager.lock()->devices->lock()->devices.size() == 2);
}

TEST_F(Registry, ReplacingTheLinkDropsThePreviousOneAndTheNewOneServes) {
  auto first = add("SN1");
  // The reference may be held across the replacement, since only what the device's link handle
  // leads to is exchanged and the list itself does not change.
  const Device& device = *find_device(list(), "SN1");
  auto second = std::make_shared<testing::LinkProbe>();
  device_replace_serial_link(device, std::make_unique<testing::ProbedLink>(second));
  EXPECT_TRUE(first->dropped);
  EXPECT_FALSE(second->dropped);
  (*device_link(device)->lock())->push_request(hc::request::RequestDeviceVersion{});
  EXPECT_EQ(first->requests, 0);
  EXPECT_EQ(second->requests, 1);
}

TEST_F(Registry, ADetachedDeviceStaysAliveAndDiscardsWhatIsQueued) {
  Device device = testing::fennick2_device("SN1");
  list().devices.push_back(std::move(device));
  const Device& stored = *find_device(list(), "SN1");
  device_replace_serial_link(stored, std::make_unique<DetachedLink>());
  for (int tick = 0; tick < 3; ++tick) {
    {
      // The inner block ends this lock before remove_dead_devices looks at the device, so the test
      // never holds the link while the registry examines it.
      auto link = device_link(stored)->lock();
      (*link)->push_request(hc::request::RequestDeviceVersion{});
      (*link)->flush_requests();
      EXPECT_TRUE((*link)->receive_packets().empty());
    }
    EXPECT_TRUE(remove_dead_devices(list()).empty());
  }
  EXPECT_EQ(list().devices.size(), 1u);
}

TEST_F(Registry, DeadDevicesAreRemovedInOrderWithTheirStopFlagSetAndTheirRemovalLogged) {
  test_support::LogCapture log;
  auto a = add("A");
  auto b = add("B");
  auto c = add("C");
  auto d = add("D");
  // The flags are copied out beforehand because B's entry is gone after the removal and could no
  // longer be asked.
  const auto stop_b = std::get<Fennick2Device>(*find_device(list(), "B")).parts.stop;
  const auto stop_c = std::get<Fennick2Device>(*find_device(list(), "C")).parts.stop;
  // B lies between two live devices and D is the last, so A, B, C, D must shrink to A, C without
  // skipping or reordering an entry.
  b->alive = false;
  d->alive = false;

  EXPECT_EQ(remove_dead_devices(list()), (std::vector<std::string>{"B", "D"}));
  ASSERT_EQ(list().devices.size(), 2u);
  EXPECT_EQ(device_id(list().devices[0]), "A");
  EXPECT_EQ(device_id(list().devices[1]), "C");
  EXPECT_TRUE(stop_b->load());
  EXPECT_FALSE(stop_c->load());
  EXPECT_EQ(test_support::count_text(log.text(), "INFO  tessaron::device::fennick2] Fennick2 removed | B\n"), 1u)
      << log.text();
  EXPECT_EQ(test_support::count_text(log.text(), "INFO  tessaron::device::fennick2] Fennick2 removed | D\n"), 1u);
  // With one line each for B and D, a total of two shows that nothing was logged for A and C.
  EXPECT_EQ(test_support::count_text(log.text(), "removed |"), 2u);
}

TEST_F(Registry, TheStopFlagIsSetEvenWhileOthersStillHoldTheDevicesParts) {
  auto a = add("A");
  // Holds shares of the device's parts, as a running task would, so removing the list entry alone
  // cannot end them.
  auto held = find_family_device<Fennick2Device>("A", manager);
  a->alive = false;
  remove_dead_devices(list());
  EXPECT_TRUE(held->stop->load());
  EXPECT_FALSE(a->dropped);  // the task's share keeps the link until it lets go
  held.reset();
  EXPECT_TRUE(a->dropped);
}

struct MainIdCase {
  std::optional<std::string> main_id;
  std::vector<std::string> dead;
  std::optional<std::string> expected;
};

class MainControllerAfterRemoval : public Registry, public ::testing::WithParamInterface<MainIdCase> {};

TEST_P(MainControllerAfterRemoval, IsClearedOnlyWhenItNamesNoDeviceLeft) {
  std::map<std::string, std::shared_ptr<testing::LinkProbe>> probes;
  for (const char* id : {"A", "B"}) probes[id] = add(id);
  // Written directly, so it can name an id such as Z that was never in the list. That case has no
  // dead device and still expects the id cleared, so the check has to run even when nothing is
  // removed.
  list().main_handheld_controller_id = GetParam().main_id;
  for (const auto& id : GetParam().dead) probes[id]->alive = false;
  remove_dead_devices(list());
  EXPECT_EQ(list().main_handheld_controller_id, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainControllerAfterRemoval,
                         ::testing::Values(MainIdCase{"A", {}, "A"}, MainIdCase{"A", {"B"}, "A"},
                                           MainIdCase{"A", {"A"}, std::nullopt},
                                           MainIdCase{"A", {"A", "B"}, std::nullopt},
                                           MainIdCase{"Z", {}, std::nullopt},
                                           MainIdCase{std::nullopt, {"A"}, std::nullopt}));

}  // namespace
}  // namespace tessaron::device
