/*
 * Turns what the dongle reports into the link state of two hands and into log lines. A connection
 * report moves a hand from NotConnected to ConnectionEstablishing or resets it; the step to
 * Connected is made by connect_on_first_frame. The time-out check handles Connected hands that
 * reports no longer show. Both paths clear the ping once both hands are NotConnected.
 */
#include "device/shared/handheld_controller/dongle_reports.hpp"

#include "app_log/log.hpp"
#include "device/shared/handheld_controller/disconnect_timer.hpp"
#include "prelude/debug_form.hpp"

namespace tessaron::device::shared::handheld_controller {
namespace {

using version::ConnectionStatus;

bool apply_hand_report(version::HandLinkState& link, bool connected, std::optional<std::uint8_t> battery,
                       bool charging) {
  if (!connected) {
    version::hand_link_state_default(link);
    return false;
  }
  // Only a hand that was away changes state. One that is already connecting or Connected keeps its
  // state, so repeated reports do not send it back to ConnectionEstablishing.
  const bool newly_seen = link.connection == ConnectionStatus::NotConnected;
  if (newly_seen) link.connection = ConnectionStatus::ConnectionEstablishing;
  link.battery = battery;
  link.is_charging = charging;
  return newly_seen;
}

}  // namespace

bool apply_connection_report(const DeviceConnection& report, version::DongleDeviceStatus& dongle,
                             version::HandLinkState& left, version::HandLinkState& right) {
  // Both results are stored before they are combined; calling the second inside the || would skip
  // the right hand whenever the left was newly seen.
  const bool left_seen = apply_hand_report(left, report.is_left_connected, report.left_battery, report.is_left_charging);
  const bool right_seen =
      apply_hand_report(right, report.is_right_connected, report.right_battery, report.is_right_charging);
  dongle.channel = report.channel;
  forget_latency_without_hands(dongle, left, right);
  return left_seen || right_seen;
}

void forget_latency_without_hands(version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                                  const version::HandLinkState& right) {
  if (left.connection == ConnectionStatus::NotConnected && right.connection == ConnectionStatus::NotConnected)
    dongle.ping.reset();
}

void lose_unreported_hands(version::DongleDeviceStatus& dongle, TimedHand left, TimedHand right,
                           components::MonotonicTime now, LeaveHand leave) {
  bool lost = false;
  // TimedHand holds references, so these copies still change the caller's link states and timers.
  for (TimedHand hand : {left, right}) {
    if (!is_unreported_too_long(hand.timer, hand.link, now)) continue;
    leave(hand.link);
    // Runs after leave, because the timer is armed or disarmed by the connection state that leave
    // has set.
    refresh_disconnect_timer(hand.timer, hand.link, now);
    lost = true;
  }
  if (lost) forget_latency_without_hands(dongle, left.link, right.link);
}

void log_device_message(std::string_view target, const packet::Debug& message, const std::string& device_id) {
  app_log::info(target, "[Message from device] {} | {}", prelude::plain_text_form(message.message), device_id);
}

void log_device_error(std::string_view target, const packet::Error& error, const std::string& device_id) {
  app_log::warn(target, "[Error from device] {} | {}", prelude::plain_text_form(error.message), device_id);
}

void warn_unsupported_event(UnsupportedEventLimiter& limiter, std::uint8_t tag, const std::string& text,
                            std::string_view target, const std::string& device_id, components::MonotonicTime now) {
  const std::optional<std::uint64_t> held_back = limiter.admit(tag, now);
  if (!held_back) return;
  // If five events of one tag come within the interval, the first is logged plainly and four are
  // held back; the next one after the interval reports "4 more held back".
  if (*held_back == 0) {
    app_log::warn(target, "Failed to process event :{} | {}", text, device_id);
  } else {
    app_log::warn(target, "Failed to process event :{} ({} more held back) | {}", text, *held_back, device_id);
  }
}

}  // namespace tessaron::device::shared::handheld_controller
