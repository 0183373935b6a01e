#pragma once
// What every dongle family does alike with the dongle's own reports: the
// connection report applied to both hands, hands that no report shows any more
// taken as gone, the dongle's texts logged, and the warning for an entry the
// family cannot handle, limited per kind.
#include <cstdint>
#include <string>
#include <string_view>

#include "device/shared/components/haptics/hand_timer.hpp"
#include "device/shared/components/warning_limiter.hpp"
#include "device/shared/handheld_controller/packet.hpp"
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::shared::handheld_controller {

// A hand reported connected starts connecting when it was away and takes the
// battery and charging flag; one reported away falls back to the link state's
// defaults. Without a hand left, nothing measures the dongle's latency. True
// when a hand was newly seen.
bool apply_connection_report(const DeviceConnection& report, version::DongleDeviceStatus& dongle,
                             version::HandLinkState& left, version::HandLinkState& right);

// Without a connected hand nothing measures the dongle's latency.
void forget_latency_without_hands(version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                                  const version::HandLinkState& right);

// One hand of a dongle with its connection timer.
struct TimedHand {
  version::HandLinkState& link;
  components::haptics::HandTimer& timer;
};

// What a family does with a hand that a report shows away.
using LeaveHand = void (*)(version::HandLinkState&);

// A connected hand is in every connection report of its dongle, and its timer restarts
// with each. A dongle that stays plugged in but falls silent (its radio or firmware hung)
// sends no report saying the hands left, so on the time-out tick a Connected hand that no
// report has shown for its time-out is taken as gone, as such a report would have it:
// `leave` applies to it, and without a hand left the latency is forgotten. It connects
// again through the next report that shows it.
void lose_unreported_hands(version::DongleDeviceStatus& dongle, TimedHand left, TimedHand right,
                           components::MonotonicTime now, LeaveHand leave = version::hand_link_state_default);

// "[Message from device] …" (info) and "[Error from device] …" (warning); the
// device's text cannot start a log line of its own.
void log_device_message(std::string_view target, const packet::Debug& message, const std::string& device_id);
void log_device_error(std::string_view target, const packet::Error& error, const std::string& device_id);

using UnsupportedEventLimiter = components::PerKindWarningLimiter<std::uint8_t>;

// "Failed to process event :<text> | <id>", at most once a second per tag, with
// the count of those held back since the last one.
void warn_unsupported_event(UnsupportedEventLimiter& limiter, std::uint8_t tag, const std::string& text,
                            std::string_view target, const std::string& device_id,
                            components::MonotonicTime now);

}  // namespace tessaron::device::shared::handheld_controller
