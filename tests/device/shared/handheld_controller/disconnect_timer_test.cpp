/*
 * Tests the three functions that keep a hand's link state and its disconnect timer in step. A
 * report showing the hand connected restarts the timer, the first frame can turn a connecting hand
 * into a connected one, and a hand that no report has shown for its time-out is taken as gone.
 * Times are passed in, so each case places its instants exactly.
 */
#include "device/shared/handheld_controller/disconnect_timer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

#include "device/shared/handheld_controller/dongle_reports.hpp"

namespace tessaron::device::shared::handheld_controller {
namespace {

using namespace std::chrono_literals;
using version::ConnectionStatus;

// Only id and connection are set; the other fields keep their defaults, which lets a whole-state
// comparison show that nothing else was left over.
version::HandLinkState link_of(std::string id, ConnectionStatus connection) {
  version::HandLinkState link;
  link.id = std::move(id);
  link.connection = connection;
  return link;
}

// A report at 5 s moves the timer's start only when the hand is connected; in the other two states
// the timer stays armed and still counts from its old start.
TEST(RefreshDisconnectTimer, OnlyAConnectedHandDisarmsAndRestartsIt) {
  const components::MonotonicTime start{};
  const components::MonotonicTime later = start + 5s;
  struct Case {
    ConnectionStatus connection;
    bool disarmed;
    components::MonotonicTime started;
  };
  const Case cases[] = {
      {ConnectionStatus::Connected, true, later},
      {ConnectionStatus::NotConnected, false, start},
      {ConnectionStatus::ConnectionEstablishing, false, start},
  };
  for (const Case& c : cases) {
    // The fields are start, time-out in milliseconds and is_disarmed. It begins disarmed, so the
    // false rows prove that the call arms it.
    components::haptics::HandTimer timer{start, 3000, true};
    version::HandLinkState link;
    link.connection = c.connection;
    refresh_disconnect_timer(timer, link, later);
    EXPECT_EQ(timer.is_disarmed, c.disarmed) << static_cast<int>(c.connection);
    EXPECT_EQ(timer.started, c.started) << static_cast<int>(c.connection);
    EXPECT_EQ(timer.timeout_ms, 3000u);
  }
}

TEST(ConnectOnFirstFrame, OnlyAConnectingHandConnectsAndItsTimeOutRunsFromTheFrame) {
  const components::MonotonicTime start{};
  const components::MonotonicTime frame_at = start + 5s;
  struct Case {
    ConnectionStatus before, after;
    bool disarmed;
    components::MonotonicTime started;
  };
  // Only the first row changes anything. A frame from a hand marked as not connected must not
  // connect it, and frames from a connected hand must not extend its time-out.
  const Case cases[] = {
      {ConnectionStatus::ConnectionEstablishing, ConnectionStatus::Connected, true, frame_at},
      {ConnectionStatus::NotConnected, ConnectionStatus::NotConnected, false, start},
      {ConnectionStatus::Connected, ConnectionStatus::Connected, false, start},  // only reports restart it
  };
  for (const Case& c : cases) {
    components::haptics::HandTimer timer{start, 3000, false};
    version::HandLinkState link;
    link.connection = c.before;
    connect_on_first_frame(timer, link, frame_at);
    EXPECT_EQ(link.connection, c.after) << static_cast<int>(c.before);
    EXPECT_EQ(timer.is_disarmed, c.disarmed) << static_cast<int>(c.before);
    EXPECT_EQ(timer.started, c.started) << static_cast<int>(c.before);
  }
}

// The left hand was last shown by a report at `start` and is checked `after` later; the
// right hand is as the case says and was shown at the same moment.
TEST(LoseUnreportedHands, AConnectedHandUnreportedForItsTimeOutLeavesAsAReportWouldHaveIt) {
  const components::MonotonicTime start{};
  struct Case {
    const char* what;
    ConnectionStatus left;
    std::chrono::milliseconds after;
    ConnectionStatus right;
    ConnectionStatus left_after, right_after;
    bool latency_kept;
  };
  // The time-out is inclusive: 2999 ms keeps the hand and 3000 ms loses it. A connecting hand
  // stays even after 60000 ms.
  const Case cases[] = {
      {"within the time-out", ConnectionStatus::Connected, 2999ms, ConnectionStatus::Connected,
       ConnectionStatus::Connected, ConnectionStatus::Connected, true},
      {"both at the time-out", ConnectionStatus::Connected, 3000ms, ConnectionStatus::Connected,
       ConnectionStatus::NotConnected, ConnectionStatus::NotConnected, false},
      {"one left, one still connecting", ConnectionStatus::Connected, 3000ms, ConnectionStatus::ConnectionEstablishing,
       ConnectionStatus::NotConnected, ConnectionStatus::ConnectionEstablishing, true},
      {"a connecting hand is not timed out", ConnectionStatus::ConnectionEstablishing, 60000ms,
       ConnectionStatus::NotConnected, ConnectionStatus::ConnectionEstablishing, ConnectionStatus::NotConnected, true},
  };
  for (const Case& c : cases) {
    version::DongleDeviceStatus dongle;
    dongle.ping = 4.0f;
    version::HandLinkState left = link_of("D_LEFT", c.left), right = link_of("D_RIGHT", c.right);
    // Latency and battery are filled in so that the comparison after the loss fails if either
    // survives.
    left.ping = 2.0f;
    left.battery = 50;
    right.battery = 60;
    components::haptics::HandTimer left_timer{start, 3000, false}, right_timer{start, 3000, false};
    // Stands for the last report: it disarms the timer of a connected hand and leaves the timer of
    // any other hand armed.
    refresh_disconnect_timer(left_timer, left, start);
    refresh_disconnect_timer(right_timer, right, start);
    // Each hand is passed with its own timer, and the locals are changed in place. The leave
    // callback runs while the link still holds its old id, which is how "D_LEFT" becomes "D_LEFT
    // away".
    lose_unreported_hands(dongle, {left, left_timer}, {right, right_timer}, start + c.after,
                          [](version::HandLinkState& link) { link = link_of(link.id + " away", ConnectionStatus::NotConnected); });
    EXPECT_EQ(left.connection, c.left_after) << c.what;
    EXPECT_EQ(right.connection, c.right_after) << c.what;
    // The dongle's own latency is cleared when both hands are lost, but kept while the other hand
    // is still connecting.
    EXPECT_EQ(dongle.ping.has_value(), c.latency_kept) << c.what;
    if (c.left_after == ConnectionStatus::NotConnected) {
      EXPECT_EQ(left, link_of("D_LEFT away", ConnectionStatus::NotConnected)) << c.what;
      // Armed from the last report that showed it: the hand's own time-out is over too.
      EXPECT_FALSE(left_timer.is_disarmed) << c.what;
      // The start must stay at the last report rather than move to the moment of the loss;
      // otherwise the hand would wait a second time-out of 3000 ms.
      EXPECT_EQ(left_timer.started, start) << c.what;
    }
  }
  // Without a leave of its own, the hand falls back to the link state's defaults.
  version::DongleDeviceStatus dongle;
  version::HandLinkState left = link_of("D_LEFT", ConnectionStatus::Connected), right;
  components::haptics::HandTimer left_timer{start, 3000, true}, right_timer{start, 3000, false};
  // Exactly 3 s after the start, so the left hand is at its 3000 ms limit.
  lose_unreported_hands(dongle, {left, left_timer}, {right, right_timer}, start + 3s);
  EXPECT_EQ(left, version::HandLinkState{});
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
