#pragma once
// The connection time-out of one hand runs from the last report in which the
// hand was Connected: while it is, its timer stays disarmed and restarts.
#include "device/shared/components/haptics/hand_timer.hpp"
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::shared::handheld_controller {

inline void refresh_disconnect_timer(components::haptics::HandTimer& timer, const version::HandLinkState& link,
                                     components::MonotonicTime now) {
  timer.is_disarmed = link.connection == version::ConnectionStatus::Connected;
  if (timer.is_disarmed) timer.started = now;
}

// A connecting hand counts as Connected from its first frame. The report that
// started it connecting did not restart its timer, so the time-out runs from here.
inline void connect_on_first_frame(components::haptics::HandTimer& timer, version::HandLinkState& link,
                                   components::MonotonicTime now) {
  if (link.connection != version::ConnectionStatus::ConnectionEstablishing) return;
  link.connection = version::ConnectionStatus::Connected;
  refresh_disconnect_timer(timer, link, now);
}

// Connected, and no report has shown the hand for its time-out.
inline bool is_unreported_too_long(const components::haptics::HandTimer& timer, const version::HandLinkState& link,
                                   components::MonotonicTime now) {
  return link.connection == version::ConnectionStatus::Connected &&
         components::whole_ms_between(timer.started, now) >= timer.timeout_ms;
}

}  // namespace tessaron::device::shared::handheld_controller
