/*
 * Drives the ping monitor with computed times and checks its ids, latency figures, warnings and
 * notifications. next_ping_id hands out an id and opens a slot, handle_ping_reply fills that slot
 * once per hand, and a latency appears only when both replies are in. expire_ping_slots frees
 * slots left open. Times are offsets from t0, so no test has to wait; a ping must come more than a
 * second after the one before, hence the 1001 ms steps. The notifier is set process-wide, so SetUp
 * installs a new recorder for each test.
 */
#include "device/shared/handheld_controller/ping/ping_monitor.hpp"

#include <gtest/gtest.h>

#include "app/notification/notification.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::shared::handheld_controller::ping {
namespace {

using namespace std::chrono_literals;
using version::ConnectionStatus;

// Keeps title and body in the order shown and reports success, so a test can count the
// notifications and read their exact text.
struct RecordingNotifier final : app::notification::Notifier {
  std::vector<std::pair<std::string, std::string>> shown;
  prelude::Result<void> show(const std::string& title, const std::string& body) override {
    shown.emplace_back(title, body);
    return {};
  }
};

struct PingMonitorTest : ::testing::Test {
  // Also passed to the monitor as its starting time: the first ping is due only after t0 + 1000
  // ms.
  Clock::time_point t0 = Clock::now();
  PingMonitor monitor = ping_monitor_new("D1", "Fennick2", t0);
  version::DongleDeviceStatus dongle;
  version::HandLinkState left, right;
  std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
  void SetUp() override {
    left.connection = right.connection = ConnectionStatus::Connected;
    app::notification::set_notifier(notifier);
    ::setenv("LANGUAGE", "en_US", 1);
  }
  // One ping at `at`, answered by both hands after the given times and delays.
  void ping(Clock::time_point at, std::chrono::milliseconds left_after, std::uint16_t left_dur,
            std::chrono::milliseconds right_after, std::uint16_t right_dur) {
    // A failed ASSERT returns from this helper only, not from the test; it keeps an empty id from
    // being dereferenced below.
    auto id = next_ping_id(monitor, at);
    ASSERT_TRUE(id.has_value());
    handle_ping_reply(monitor, left_dur, *id, true, dongle, left, right, at + left_after);
    handle_ping_reply(monitor, right_dur, *id, false, dongle, left, right, at + right_after);
  }
};

TEST_F(PingMonitorTest, IdsEverySecondAndWrapBefore255) {
  // Exactly one second is still too early; the interval has to be exceeded.
  EXPECT_EQ(next_ping_id(monitor, t0 + 1000ms), std::nullopt);
  EXPECT_EQ(next_ping_id(monitor, t0 + 1001ms), std::optional<std::uint8_t>(0));
  EXPECT_EQ(next_ping_id(monitor, t0 + 1501ms), std::nullopt);
  // Id 255 is never sent. Counting wraps to 0, and slot 0 can be taken again because its ping has
  // stayed unanswered for 1099 ms, past the 800 ms limit.
  monitor.next_id = 255;
  EXPECT_EQ(next_ping_id(monitor, t0 + 2100ms), std::optional<std::uint8_t>(0));
  EXPECT_EQ(monitor.next_id, 1);
}

TEST_F(PingMonitorTest, LatencyFromBothRepliesAndHandDelays) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  // Half the mean round trip less the mean hand delay: (40 + 50) / 4 - (10 + 10) / 2 = 12.5. The
  // hand's own ping is simply the delay it reported.
  ping(t0 + 1001ms, 40ms, 10, 50ms, 10);
  EXPECT_EQ(dongle.ping, std::optional<float>(12.5f));
  EXPECT_EQ(left.ping, std::optional<float>(10.0f));
  EXPECT_EQ(monitor.samples, std::deque<bool>{false});
  EXPECT_EQ(log.text(), "");

  right.connection = ConnectionStatus::NotConnected;
  // The reply for the unconnected hand still counts towards the dongle's figure: 400 / 2 - (20 +
  // 200) / 2 = 90. Only the hand's own state and its place in the log line leave it out.
  ping(t0 + 2002ms, 400ms, 20, 400ms, 200);
  EXPECT_EQ(dongle.ping, std::optional<float>(90.0f));
  EXPECT_EQ(right.ping, std::optional<float>(10.0f));  // not connected: left as it was
  EXPECT_NE(log.text().find("Big ping [dongle: 90, left: 20, right: none] | D1"), std::string::npos);
}

TEST_F(PingMonitorTest, LatencyIsNeverNegativeAndTheBigPingRuleStillReadsTheHandDelays) {
  test_support::install_logger_once();
  // Hands whose stated delays exceed half the round trip timed here: 5 - 20 and 100 - 162.
  struct Case {
    std::chrono::milliseconds after;
    std::uint16_t left_dur, right_dur;
    const char* big_ping;  // the warning expected, or empty
  };
  auto at = t0;
  // The second case gives 100 / 2 - (81 + 90) / 2 = -35.5, shown as 0. With the dongle at 0, the
  // warning can come only from the delays of 81 and 90.
  for (const Case& c : {Case{5ms, 10, 10, ""}, Case{100ms, 81, 90, "Big ping [dongle: 0, left: 81, right: 90] | D1"}}) {
    test_support::LogCapture log;
    at += 1001ms;
    ping(at, c.after, c.left_dur, c.after, c.right_dur);
    EXPECT_EQ(dongle.ping, std::optional<float>(0.0f)) << c.after.count();
    EXPECT_EQ(left.ping, std::optional<float>(c.left_dur));
    if (*c.big_ping) EXPECT_NE(log.text().find(c.big_ping), std::string::npos) << log.text();
    else EXPECT_EQ(log.text(), "");
  }
}

TEST_F(PingMonitorTest, ReplyWithId255OrUnusedSlotIsIgnoredAndOneSidedSlotBlocksItsId) {
  // Neither reply has an open slot behind it: 255 is no ping id, and slot 3 has not been sent yet.
  handle_ping_reply(monitor, 1, 255, true, dongle, left, right, t0);
  handle_ping_reply(monitor, 1, 3, true, dongle, left, right, t0);
  EXPECT_EQ(dongle.ping, std::nullopt);

  auto id = next_ping_id(monitor, t0 + 1001ms);
  handle_ping_reply(monitor, 1, *id, true, dongle, left, right, t0 + 1010ms);
  expire_ping_slots(monitor, t0 + 5000ms);
  EXPECT_TRUE(monitor.slots[*id].in_use);  // one reply in: kept until the other comes
  // Turns the counter back to the half-answered slot. It is 4999 ms old, so it still holds its id
  // and no ping goes out.
  monitor.next_id = *id;
  EXPECT_EQ(next_ping_id(monitor, t0 + 6000ms), std::nullopt);

  auto unanswered = ping_monitor_new("D2", "Fennick2", t0);
  auto second = next_ping_id(unanswered, t0 + 1001ms);
  // Sent at 1001 ms, the slot is 800 ms old here and stays; at 801 ms it goes. The limit has to be
  // exceeded.
  expire_ping_slots(unanswered, t0 + 1801ms);
  EXPECT_TRUE(unanswered.slots[*second].in_use);
  expire_ping_slots(unanswered, t0 + 1802ms);
  EXPECT_FALSE(unanswered.slots[*second].in_use);
}

TEST_F(PingMonitorTest, ASlotOneHandAnsweredIsFreedAfterTenSecondsSoPingingGoesOn) {
  const auto sent = t0 + 1001ms;
  auto id = next_ping_id(monitor, sent);
  ASSERT_EQ(id, std::optional<std::uint8_t>(0));
  handle_ping_reply(monitor, 1, *id, true, dongle, left, right, sent + 20ms);
  // For a half-answered slot the limit is ten seconds and is inclusive: kept at 9999 ms, freed at
  // 10000 ms.
  expire_ping_slots(monitor, sent + 9999ms);
  EXPECT_TRUE(monitor.slots[*id].in_use);
  expire_ping_slots(monitor, sent + 10000ms);
  EXPECT_FALSE(monitor.slots[*id].in_use);
  EXPECT_FALSE(monitor.slots[*id].left_replied);

  // The ids come round to the freed slot: the ping goes out and a full answer counts.
  monitor.next_id = *id;
  const auto again = sent + 10001ms;
  ASSERT_EQ(next_ping_id(monitor, again), std::optional<std::uint8_t>(0));
  handle_ping_reply(monitor, 10, 0, false, dongle, left, right, again + 50ms);
  EXPECT_EQ(dongle.ping, std::nullopt);  // the stale left reply was dropped with the slot
  // Handled after the right reply but stamped 10 ms earlier. Each hand is timed by its own stamp,
  // so the order of handling does not matter: (40 + 50) / 4 - 10 = 12.5.
  handle_ping_reply(monitor, 10, 0, true, dongle, left, right, again + 40ms);
  EXPECT_EQ(dongle.ping, std::optional<float>(12.5f));
}

TEST_F(PingMonitorTest, WithOneHandAwayPingsKeepGoingPastAFullRoundOfIds) {
  right.connection = ConnectionStatus::NotConnected;
  auto at = t0;
  int sent = 0;
  // There are 255 ids, so 600 pings go round more than twice. The test never calls
  // expire_ping_slots itself; half-answered slots must be freed by the calls in this loop, or the
  // second round would stall.
  for (int i = 0; i < 600; ++i) {
    at += 1001ms;
    if (auto id = next_ping_id(monitor, at)) {
      ++sent;
      handle_ping_reply(monitor, 1, *id, true, dongle, left, right, at + 20ms);
    }
  }
  EXPECT_EQ(sent, 600);
}

TEST_F(PingMonitorTest, FiveUnstableSamplesInTheWindowNotifyOncePerMinute) {
  auto at = t0;
  // With no hand delay the latency is half the round trip: 150 ms for slow, which counts as
  // unstable, and 5 ms for fast, which does not.
  auto slow = [&] { at += 1001ms; ping(at, 300ms, 0, 300ms, 0); };
  auto fast = [&] { at += 1001ms; ping(at, 10ms, 0, 10ms, 0); };
  for (int i = 0; i < 4; ++i) slow();
  EXPECT_TRUE(notifier->shown.empty());
  slow();
  ASSERT_EQ(notifier->shown.size(), 1u);
  EXPECT_EQ(notifier->shown[0].first, "Connection with Fennick2 is unstable");
  EXPECT_EQ(notifier->shown[0].second, "Try switching channel (\"Device\" \u2192 \"Channel\")");
  for (int i = 0; i < 10; ++i) slow();
  EXPECT_EQ(notifier->shown.size(), 1u);  // within 60 s
  for (int i = 0; i < 10; ++i) fast();
  // Ten fast pings push out the slow samples before them, so the window holds the last ten.
  EXPECT_EQ(monitor.samples, std::deque<bool>(10, false));
  // Puts the minute since the first notification behind, so that only the sample count can hold
  // the next one back.
  at += 60s;
  slow();
  EXPECT_EQ(notifier->shown.size(), 1u);  // one slow ping among nine fast ones
}

TEST(UnstableConnectionText, Japanese) {
  // A full locale name with region and encoding selects the Japanese text.
  const auto text = unstable_connection_text("Fennick2", "ja_JP.UTF-8");
  EXPECT_EQ(text.title, "Fennick2との通信が不安定です");
  EXPECT_EQ(unstable_connection_text("Verlane", "").title, "Connection with Verlane is unstable");
}

TEST(SendNotification, FailureIsLoggedAndNotReturned) {
  struct Failing final : app::notification::Notifier {
    prelude::Result<void> show(const std::string&, const std::string&) override { return prelude::Error{"no daemon"}; }
  };
  test_support::install_logger_once();
  test_support::LogCapture log;
  // This notifier stays installed after the test; the fixture's SetUp puts its own in place.
  app::notification::set_notifier(std::make_shared<Failing>());
  app::notification::send_notification("T", "B");
  EXPECT_NE(log.text().find("Failed to send notification (title: \"T\" body: \"B\") : no daemon"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller::ping
