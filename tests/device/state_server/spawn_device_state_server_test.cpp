/*
 * Checks that the server's parts, built from a device manager, read the manager's own registry and
 * shared state. Devices are put into the registry, the parts are made from it, and a refresh
 * through their copy function must show the devices in list order. The tracker kit is tested on
 * copy_device_list directly, with and without a request for it.
 */
#include "device/state_server/spawn_device_state_server.hpp"

#include <gtest/gtest.h>

#include "device/test_devices.hpp"

namespace tessaron::device {
namespace {

TEST(DeviceStateServerParts, TheRebuildReadsTheRegistrysDevicesInListOrder) {
  const DeviceManager shares = new_device_manager();
  {
    // The inner block releases the list's lock before the refresh below, which has to take it to
    // copy the devices.
    auto list = shares.devices->lock();
    list->devices.push_back(testing::fennick2_device("SN2"));
    list->devices.push_back(testing::fennick2_device("SN1"));
    // Index 1 is "SN1", the device selected below. Its name is changed in the context, so finding
    // it in both the summary and the selected state proves that both are read from there.
    auto& second = std::get<Fennick2Device>(list->devices[1]);
    second.parts.context->lock()->state.config.dongle.name = "Right desk";
  }
  shares.device_state->lock()->selected_device = SelectedDevice{"SN1", DeviceKind::Fennick2};
  const DeviceStateServerParts parts =
      device_state_server_parts(shares, [](std::uint16_t, std::string_view) -> prelude::Result<void> { return {}; }, {});
  EXPECT_EQ(parts.key.size(), 36u);
  EXPECT_TRUE(prelude::read_rwlock_flag(parts.announce_flag));

  const DeviceState state = refresh_device_state(*parts.device_state, parts.copy_devices);
  ASSERT_EQ(state.device_info.size(), 2u);
  EXPECT_EQ(state.device_info[0].id, "SN2");
  EXPECT_EQ(state.device_info[1].id, "SN1");
  EXPECT_EQ(device_info_kind(state.device_info[1]), DeviceKind::Fennick2);
  EXPECT_EQ(std::get<DeviceSummary::Fennick2>(state.device_info[1].summary.value).value.name, "Right desk");
  ASSERT_TRUE(state.selected_device_state);
  EXPECT_EQ(std::get<SelectedDeviceState::Fennick2>(state.selected_device_state->value).value.config.dongle.name,
            "Right desk");
  // The parts share the manager's state object, so the refresh is visible through the manager too.
  EXPECT_EQ(*shares.device_state->lock(), state);
}

TEST(DeviceStateServerParts, TheTrackerKitIsCopiedOnlyWhenAskedForAndPresent) {
  const DeviceManager shares = new_device_manager();
  // Asking for a kit that is not in the registry gives an empty value, not an error.
  EXPECT_FALSE(copy_device_list(*shares.devices, true).orbisk.has_value());
  auto kit = std::make_shared<orbisk::OrbiskTrackerKit>();
  kit->set.lock()->dongles = {OrbiskDongle{"D1", std::nullopt, "T1"}};
  shares.devices->lock()->orbisk = kit;
  // The kit is present now, and the flag alone keeps it out of the copy.
  EXPECT_FALSE(copy_device_list(*shares.devices, false).orbisk.has_value());
  const DeviceListCopy copy = copy_device_list(*shares.devices, true);
  ASSERT_TRUE(copy.orbisk.has_value());
  EXPECT_EQ(copy.orbisk->dongles, (List<OrbiskDongle>{OrbiskDongle{"D1", std::nullopt, "T1"}}));
}

}  // namespace
}  // namespace tessaron::device
