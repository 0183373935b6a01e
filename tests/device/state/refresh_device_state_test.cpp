/*
 * Checks how a refresh turns a copied device list and the shared state into the state that is
 * returned. Tests put a selection into the shared state where they need one, pass
 * refresh_device_state a function made by the fake list, and compare the result, in places against
 * the shared state too. The fake records the flag of each call and can run a hook in the middle of
 * a copy, which imitates a command arriving at that moment.
 */
#include "device/state/refresh_device_state.hpp"

#include <gtest/gtest.h>

namespace tessaron::device {
namespace {

fennick2::Fennick2DeviceState glove_named(const std::string& name) {
  fennick2::Fennick2DeviceState record;
  record.config.dongle.name = name;
  return record;
}

struct FakeList {
  DeviceListCopy copy;
  std::vector<bool> orbisk_asked;
  std::function<void()> during_copy;  // what a command does while the list is copied

  // The returned function keeps a pointer to this object, so the fake has to outlive it. Each call
  // reads the fields afresh, which lets a test change the list or the hook between two refreshes.
  CopyDeviceList function() {
    return [this](bool with_orbisk) {
      orbisk_asked.push_back(with_orbisk);
      // A hook may lock the shared state itself, so the refresh cannot hold that lock while it
      // calls this function.
      if (during_copy) during_copy();
      DeviceListCopy out = copy;
      if (!with_orbisk) out.orbisk.reset();
      return out;
    };
  }
};

std::string summary_name(const DeviceInfo& info) { return std::get<DeviceSummary::Fennick2>(info.summary.value).value.name; }
// std::get throws on another kind, so a wrong alternative fails the test instead of giving a wrong
// name.
std::string selected_name(const DeviceState& state) {
  return std::get<SelectedDeviceState::Fennick2>(state.selected_device_state->value).value.config.dongle.name;
}

TEST(RefreshDeviceState, SummariesInListOrderAndTheFirstDeviceWithTheSelectedId) {
  prelude::MutexLocked<DeviceState> shared;
  shared.lock()->selected_device = SelectedDevice{"B", DeviceKind::Fennick};  // the kind is not compared
  FakeList list;
  list.copy.devices = {{"A", glove_named("first A")}, {"B", glove_named("first B")}, {"B", glove_named("second B")}};
  const DeviceState copy = refresh_device_state(shared, list.function());
  ASSERT_EQ(copy.device_info.size(), 3u);
  EXPECT_EQ(copy.device_info[0].id, "A");
  EXPECT_EQ(summary_name(copy.device_info[1]), "first B");
  EXPECT_EQ(summary_name(copy.device_info[2]), "second B");
  EXPECT_EQ(selected_name(copy), "first B");
  EXPECT_EQ(copy.selected_device, (SelectedDevice{"B", DeviceKind::Fennick}));
  EXPECT_EQ(*shared.lock(), copy);
  // The list is copied once, and without the tracker kit, because the selected kind is not Orbisk.
  EXPECT_EQ(list.orbisk_asked, std::vector<bool>{false});
}

TEST(RefreshDeviceState, ASelectionWhoseDeviceIsGoneIsCleared) {
  prelude::MutexLocked<DeviceState> shared;
  shared.lock()->selected_device = SelectedDevice{"GONE", DeviceKind::Fennick2};
  FakeList list;
  list.copy.devices = {{"A", glove_named("A")}};
  const DeviceState copy = refresh_device_state(shared, list.function());
  EXPECT_FALSE(copy.selected_device);
  EXPECT_FALSE(copy.selected_device_state);
  EXPECT_FALSE(shared.lock()->selected_device);
}

TEST(RefreshDeviceState, NothingSelectedGivesNoSelectedState) {
  prelude::MutexLocked<DeviceState> shared;
  FakeList list;
  list.copy.devices = {{"A", glove_named("A")}};
  const DeviceState copy = refresh_device_state(shared, list.function());
  EXPECT_EQ(copy.device_info.size(), 1u);
  EXPECT_FALSE(copy.selected_device_state);
}

TEST(RefreshDeviceState, ASelectionMadeDuringTheTickPairsWithTheOldSelectionsState) {
  prelude::MutexLocked<DeviceState> shared;
  shared.lock()->selected_device = SelectedDevice{"A", DeviceKind::Fennick2};
  FakeList list;
  list.copy.devices = {{"A", glove_named("A")}, {"B", glove_named("B")}};
  // The refresh has already taken "A" as the selection when this writes "B". The result therefore
  // carries the new selection beside the state of "A", and the next refresh, with no hook, brings
  // the two together.
  list.during_copy = [&] { shared.lock()->selected_device = SelectedDevice{"B", DeviceKind::Fennick2}; };
  DeviceState copy = refresh_device_state(shared, list.function());
  EXPECT_EQ(copy.selected_device->id, "B");
  EXPECT_EQ(selected_name(copy), "A");
  list.during_copy = nullptr;
  copy = refresh_device_state(shared, list.function());
  EXPECT_EQ(selected_name(copy), "B");
}

TEST(RefreshDeviceState, TheTrackerKitIsCopiedOnlyForItsSelection) {
  prelude::MutexLocked<DeviceState> shared;
  shared.lock()->selected_device = SelectedDevice{"K", DeviceKind::Orbisk};
  FakeList list;
  list.copy.orbisk = OrbiskState{{{"D1", std::nullopt, std::nullopt}}, {}, {}};
  const DeviceState copy = refresh_device_state(shared, list.function());
  // The selection alone decides the flag: an Orbisk selection asks for the kit.
  EXPECT_EQ(list.orbisk_asked, std::vector<bool>{true});
  ASSERT_TRUE(copy.selected_device_state);
  EXPECT_EQ(std::get<SelectedDeviceState::Orbisk>(copy.selected_device_state->value).value.dongles[0].id, "D1");
  // No device_info entry has the tracker kit's id, so the selection is cleared at once.
  EXPECT_FALSE(copy.selected_device);
  list.copy.orbisk.reset();
  // The first refresh cleared the selection, so it is made again to show that a list without a kit
  // gives no selected state.
  shared.lock()->selected_device = SelectedDevice{"K", DeviceKind::Orbisk};
  EXPECT_FALSE(refresh_device_state(shared, list.function()).selected_device_state);
}

}  // namespace
}  // namespace tessaron::device
