#pragma once
// Link latency of one device: ping ids handed out about once a second, both hands'
// replies turned into a one-way latency, slow pings logged, an unstable link notified.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::shared::handheld_controller::ping {

using Clock = std::chrono::steady_clock;

struct PingSlot {
  Clock::time_point sent_at, left_reply_at, right_reply_at;
  std::uint16_t left_dur = 0, right_dur = 0;
  bool in_use = false, left_replied = false, right_replied = false;
};

struct PingMonitor {
  std::string id;
  std::string kind_name;
  std::array<PingSlot, 255> slots;
  std::deque<bool> samples;  // whether each recent completed ping was unstable, oldest first
  Clock::time_point last_ping_at;
  std::optional<Clock::time_point> last_notice_at;
  std::uint8_t next_id = 0;
};

PingMonitor ping_monitor_new(std::string id, std::string kind_name, Clock::time_point now = Clock::now());

void expire_ping_slots(PingMonitor& monitor, Clock::time_point now = Clock::now());

std::optional<std::uint8_t> next_ping_id(PingMonitor& monitor, Clock::time_point now = Clock::now());

void handle_ping_reply(PingMonitor& monitor, std::uint16_t slave_to_master_dur, std::uint8_t id, bool is_left,
                       version::DongleDeviceStatus& dongle, version::HandLinkState& left,
                       version::HandLinkState& right, Clock::time_point now = Clock::now());

struct NotificationText {
  std::string title;
  std::string body;
};

// The unstable-connection notification in the language of the given tag ("ja..." Japanese).
NotificationText unstable_connection_text(const std::string& kind_name, const std::string& language);

// The first of the user's preferred interface languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
std::string preferred_language();

}  // namespace tessaron::device::shared::handheld_controller::ping
