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

}  // namespace tessaron::device::shared::handheld_controller
