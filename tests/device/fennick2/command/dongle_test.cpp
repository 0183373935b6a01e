/*
 * Checks the commands that talk to the dongle, by looking at the requests waiting in the fake
 * link's record. Colour and name also end up in the dongle's config entry and queue a persist.
 * Channel, pairing, sleep and module switching send a request without queueing one.
 */
#include "device/fennick2/command/dongle.hpp"

#include "device/fennick2/command/command_fixture.hpp"

namespace tessaron::device::fennick2::command {
namespace {

namespace request = shared::handheld_controller::request;
using shared::handheld_controller::HandheldControllerRequest;
using Requests = std::vector<HandheldControllerRequest>;

using DongleCommands = CommandBody;

TEST_F(DongleCommands, ColourGoesToBothHandsThenIntoTheDongleEntry) {
  set_color(device, DeviceColor::Blue);
  EXPECT_EQ(link->pending, (Requests{request::SetLedColor{true, 0, 0, 255}, request::SetLedColor{false, 0, 0, 255}}));
  EXPECT_EQ(context().state.config.dongle.color, DeviceColor::Blue);
  EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersist});
  // Requests pile up in pending, so the blue ones must go before the cyan ones are compared.
  link->pending.clear();
  set_color(device, DeviceColor::Cyan);
  EXPECT_EQ(link->pending,
            (Requests{request::SetLedColor{true, 34, 170, 255}, request::SetLedColor{false, 34, 170, 255}}));
  EXPECT_TRUE(link->batches.empty());  // queued, never flushed by a command
}

TEST_F(DongleCommands, NamesAreStoredWithoutControlCharacters) {
  struct Case { std::string given, stored; };
  // Line feed, carriage return and escape are dropped, while the printable text around them, even
  // "[2J", stays. Bytes C2 85 are U+0085, a control character in UTF-8, and go as a pair. The
  // bytes 81 and 93 in the other character stay, so filtering is by code point and not by byte.
  for (const Case& c : {Case{"", ""}, {"  My glove  ", "  My glove  "}, {"Evil\n[INFO] forged\r\x1B[2J", "Evil[INFO] forged[2J"},
                        {"\xE3\x81\x93\xC2\x85", "\xE3\x81\x93"}}) {
    device.events->lock()->clear();
    set_name(device, c.given);
    EXPECT_EQ(context().state.config.dongle.name, c.stored);
    EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersist});
  }
  EXPECT_TRUE(link->pending.empty());
}

TEST_F(DongleCommands, ChannelPairingAndSleepOnlyGoToTheDongle) {
  // A full copy of the state, so that a change to any part of it by the three commands shows up.
  const Fennick2DeviceState before = context().state;
  set_channel(device, 0);
  request_pairing(device);
  set_sleep_manager_state(device, true, 255);
  EXPECT_EQ(link->pending, (Requests{request::SetChannel{0}, request::RequestPairing{},
                                     request::SetSleepManagerState{true, 255}}));
  EXPECT_EQ(context().state, before);
  EXPECT_TRUE(queued_tags().empty());
}

TEST_F(DongleCommands, SwitchingTheModuleMarksTheChangeOfThatHand) {
  const auto now = MonotonicClock::now();
  // The time is passed in, which lets the mark on the right hand be compared exactly.
  set_quorix_state(device, false, false, now);
  EXPECT_EQ(link->pending, (Requests{request::SetQuorixState{false, false}}));
  EXPECT_EQ(context().right.controller.last_module_change, now);
  EXPECT_EQ(context().left.controller.last_module_change, std::nullopt);
  EXPECT_TRUE(queued_tags().empty());
  // The next ticker wake switches both modules on again.
  link->pending.clear();
  run_fennick2_ticker_wake(device);
  // Four other requests come before this one. at() throws if the wake queued fewer than five,
  // where [] would read past the end.
  EXPECT_EQ(link->pending.at(4), (HandheldControllerRequest{request::SetQuorixState{false, true}}));
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
