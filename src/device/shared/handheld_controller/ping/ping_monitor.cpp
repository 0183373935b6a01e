/*
 * Measures link latency by pairing each ping id with a slot that records when it was sent and when
 * each hand answered. The caller sends the id that next_ping_id returns and passes each hand's
 * reply to handle_ping_reply. The second reply completes the ping, updates the status records and
 * adds a sample to the stability window. All state lives in the PingMonitor passed in, and both
 * calls first expire old slots.
 */
#include "device/shared/handheld_controller/ping/ping_monitor.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "app/notification/notification.hpp"
#include "app_log/log.hpp"

namespace tessaron::device::shared::handheld_controller::ping {
namespace {

using std::chrono::milliseconds;
using version::ConnectionStatus;

constexpr std::string_view kTarget = "tessaron::device::shared::handheld_controller::ping";
constexpr std::size_t kWindow = 10;
constexpr long kPingIntervalMs = 1001;
// Shorter than the ping interval, so the slot of an unanswered ping can be freed before the next
// ping is due.
constexpr long kSlotExpiryMs = 801;
// A slot that one hand answered is given up after this long: the other reply is not
// coming (that hand went away), and a held slot would block its id, and with it all
// pinging, once the ids come round to it.
constexpr long kHalfAnsweredSlotExpiryMs = 10000;

// Truncates toward zero, so 800.9 ms counts as 800 and does not yet reach an 801 ms bound.
long whole_ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration_cast<milliseconds>(to - from).count();
}

bool connected(const version::HandLinkState& hand) { return hand.connection == ConnectionStatus::Connected; }

std::string hand_delay(const char* name, bool is_connected, std::uint16_t dur) {
  return is_connected ? fmt::format("{}: {}", name, dur) : fmt::format("{}: none", name);
}

}  // namespace

// Starting last_ping_at at now means the first ping is handed out no sooner than 1001 ms after
// creation.
PingMonitor ping_monitor_new(std::string id, std::string kind_name, Clock::time_point now) {
  PingMonitor monitor{std::move(id), std::move(kind_name), {}, {}, now, std::nullopt, 0};
  for (auto& slot : monitor.slots) slot.sent_at = slot.left_reply_at = slot.right_reply_at = now;
  return monitor;
}

void expire_ping_slots(PingMonitor& monitor, Clock::time_point now) {
  for (auto& slot : monitor.slots) {
    if (!slot.in_use) continue;
    // Both bounds run from the sending time, not from the reply. A slot answered by one hand at
    // 300 ms is held until 10000 ms after sending, while one with no answer goes at 801 ms.
    const long bound = slot.left_replied || slot.right_replied ? kHalfAnsweredSlotExpiryMs : kSlotExpiryMs;
    if (whole_ms(slot.sent_at, now) >= bound) slot.in_use = slot.left_replied = slot.right_replied = false;
  }
}

std::optional<std::uint8_t> next_ping_id(PingMonitor& monitor, Clock::time_point now) {
  expire_ping_slots(monitor, now);
  if (whole_ms(monitor.last_ping_at, now) < kPingIntervalMs) return std::nullopt;
  // There are 255 slots, so valid ids are 0 to 254. Handing out 254 leaves next_id at 255, which
  // has to wrap before it is used as an index.
  if (monitor.next_id == 255) monitor.next_id = 0;
  PingSlot& slot = monitor.slots[monitor.next_id];
  // Returns before last_ping_at or next_id advances, so later calls retry the same id until its
  // slot is free.
  if (slot.in_use) return std::nullopt;
  slot.sent_at = now;
  slot.in_use = true;
  slot.left_replied = slot.right_replied = false;
  monitor.last_ping_at = now;
  return monitor.next_id++;
}

void handle_ping_reply(PingMonitor& monitor, std::uint16_t dur, std::uint8_t id, bool is_left,
                       version::DongleDeviceStatus& dongle, version::HandLinkState& left,
                       version::HandLinkState& right, Clock::time_point now) {
  expire_ping_slots(monitor, now);
  // Id 255 has no slot and must be rejected before indexing. Replies to a slot that has expired or
  // already completed are dropped.
  if (id == 255 || !monitor.slots[id].in_use) return;
  PingSlot& slot = monitor.slots[id];
  if (is_left) {
    slot.left_dur = dur;
    slot.left_reply_at = now;
    slot.left_replied = true;
  } else {
    slot.right_dur = dur;
    slot.right_reply_at = now;
    slot.right_replied = true;
  }
  // Nothing is computed until both hands have answered. Until then, a repeated reply from one hand
  // overwrites its earlier one.
  if (!slot.left_replied || !slot.right_replied) return;

  // Each hand contributes half of its round trip less twice its stated delay, and the two are
  // averaged. Replies after 30 and 50 ms with delays of 5 and 10 give (30 - 10) / 2 = 10 and (50 -
  // 20) / 2 = 15, so the latency is 12.5.
  const long t_left = whole_ms(slot.sent_at, slot.left_reply_at);
  const long t_right = whole_ms(slot.sent_at, slot.right_reply_at);
  const auto doubled = [](std::uint16_t d) { return static_cast<std::uint16_t>(2u * d); };
  // Twice a hand's stated delay (whole milliseconds, timed on the hand's side) can exceed
  // the round trip timed here: the difference is bounded below, a latency is never negative.
  const float latency = std::max((static_cast<float>(t_left - doubled(slot.left_dur)) * 0.5f +
                                  static_cast<float>(t_right - doubled(slot.right_dur)) * 0.5f) *
                                     0.5f,
                                 0.0f);
  const std::uint16_t left_dur = slot.left_dur;
  const std::uint16_t right_dur = slot.right_dur;
  slot.in_use = slot.left_replied = slot.right_replied = false;

  dongle.ping = latency;
  const bool left_on = connected(left);
  const bool right_on = connected(right);
  // A hand that is not connected keeps its previous ping value, whereas the dongle's is updated on
  // every completed ping.
  if (left_on) left.ping = static_cast<float>(left_dur);
  if (right_on) right.ping = static_cast<float>(right_dur);

  const bool big = latency > 80.0f || (left_on && left_dur >= 81) || (right_on && right_dur >= 81);
  if (big) {
    app_log::warn(kTarget, "Big ping [{}] | {}",
                  fmt::format("dongle: {}, {}, {}", latency, hand_delay("left", left_on, left_dur),
                              hand_delay("right", right_on, right_dur)),
                  monitor.id);
  }
  // A higher limit than the one for the log line: a value of 100 is logged as big but recorded as
  // stable, and exactly 120 is still stable.
  const bool unstable = latency > 120.0f || (left_on && left_dur > 120) || (right_on && right_dur > 120);
  monitor.samples.push_back(unstable);
  if (monitor.samples.size() > kWindow) monitor.samples.pop_front();

  const auto unstable_count = std::count(monitor.samples.begin(), monitor.samples.end(), true);
  const bool may_notify = !monitor.last_notice_at || now - *monitor.last_notice_at >= std::chrono::seconds(60);
  // Five unstable samples suffice even before the window holds ten. The samples are kept after a
  // notice, so a link that stays unstable notifies again at the first completed ping once 60
  // seconds have passed.
  if (unstable_count >= 5 && may_notify) {
    monitor.last_notice_at = now;
    const auto text = unstable_connection_text(monitor.kind_name, preferred_language());
    app::notification::send_notification(text.title, text.body);
  }
}

// Tests only the prefix, so "ja_JP.UTF-8" selects Japanese, and any other tag, including an empty
// one, gets English.
NotificationText unstable_connection_text(const std::string& kind_name, const std::string& language) {
  if (language.starts_with("ja")) {
    return {kind_name + "との通信が不安定です",
            "チャンネルの変更によって改善する可能性があります (\"デバイス\" \u2192 \"チャンネル\")"};
  }
  return {fmt::format("Connection with {} is unstable", kind_name),
          "Try switching channel (\"Device\" \u2192 \"Channel\")"};
}

std::string preferred_language() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty is passed over like an unset one.
    if (value && *value) {
      std::string text = value;
      // LANGUAGE may hold a colon-separated list: "ja:en" gives "ja". Without a colon, find
      // returns npos and the whole value is kept.
      return text.substr(0, text.find(':'));
    }
  }
  return {};
}

}  // namespace tessaron::device::shared::handheld_controller::ping
