/*
 * Checks that commands aimed at the dongle queue the right requests and touch only the state they
 * own. Each test calls a command on the fixture's device, then reads link->pending for the
 * requests, context() for the state and queued_tags() for the events. A colour or name also ends
 * in the dongle's config entry with a persist event, while pairing, channel, sleep and the module
 * switch queue no event at all.
 */
#include "device/fennick/command/dongle.hpp"

#include "device/fennick/command/command_fixture.hpp"

namespace tessaron::device::fennick::command {
namespace {

namespace request = shared::handheld_controller::request;
using shared::handheld_controller::HandheldControllerRequest;
using Requests = std::vector<HandheldControllerRequest>;
using Tags = std::vector<std::uint8_t>;

using DongleCommands = CommandBody;

TEST_F(DongleCommands, TheColourGoesToBothHandsThenIntoTheDongleEntryEveryTime) {
  // The vectors are compared in order, so the left hand's request has to be queued before the
  // right hand's.
  const Requests cyan{request::SetLedColor{true, 34, 170, 255}, request::SetLedColor{false, 34, 170, 255}};
  set_color(device, DeviceColor::Cyan);
  EXPECT_EQ(link->pending, cyan);
  EXPECT_EQ(context().state.config.dongle.color, DeviceColor::Cyan);
  EXPECT_EQ(queued_tags(), Tags{kPersist});
  set_color(device, DeviceColor::Cyan);  // the same colour again is sent and persisted again
  EXPECT_EQ(link->pending, (Requests{cyan[0], cyan[1], cyan[0], cyan[1]}));
  EXPECT_EQ(queued_tags(), (Tags{kPersist, kPersist}));
  EXPECT_TRUE(link->batches.empty());  // queued, never flushed by a command
}

TEST_F(DongleCommands, NamesAreStoredAsGiven) {
  for (const std::string name : {"", "Desk \"left\"", "two\nlines\r\x1B[2J\x07", "\xE3\x81\x93"}) {
    // Emptying the event queue each round keeps the expected count at one; otherwise the second
    // name would find two persist tags.
    device.events->lock()->clear();
    set_name(device, name);
    EXPECT_EQ(context().state.config.dongle.name, name);
    EXPECT_EQ(queued_tags(), Tags{kPersist});
  }
  EXPECT_TRUE(link->pending.empty());
}

TEST_F(DongleCommands, PairingChannelAndSleepOnlyGoToTheDongle) {
  const FennickDeviceState before = context().state;
  request_pairing(device);
  set_channel(device, 0);
  set_channel(device, 255);
  set_sleep_manager_state(device, true, 255);
  set_sleep_manager_state(device, false, 0);
  EXPECT_EQ(link->pending, (Requests{request::RequestPairing{}, request::SetChannel{0}, request::SetChannel{255},
                                     request::SetSleepManagerState{true, 255},
                                     request::SetSleepManagerState{false, 0}}));
  EXPECT_EQ(context().state, before);  // the dongle's reports bring channel and sleep time along
  EXPECT_TRUE(queued_tags().empty());
}

TEST_F(DongleCommands, TheModuleSwitchStampsTheHandAndLeavesItsReportedStateAlone) {
  const auto now = MonotonicClock::now();
  // Presetting the flag makes the next call a request for the state the hand already has, so the
  // stamp cannot depend on a change.
  context().hand(false).is_quorix_enabled = true;
  set_quorix_state(device, false, true, now);  // already on: stamped all the same
  EXPECT_EQ(link->pending, (Requests{request::SetQuorixState{false, true}}));
  EXPECT_EQ(context().right_runtime.quorix_changed_at, now);
  EXPECT_EQ(context().left_runtime.quorix_changed_at, std::nullopt);
  // The switch-off asks for the opposite of the stored flag; that flag still reading true shows
  // that the command does not write it.
  set_quorix_state(device, false, false, now);
  EXPECT_TRUE(context().hand(false).is_quorix_enabled);  // until the dongle reports the module off
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick::command
