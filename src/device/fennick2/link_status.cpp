/*
 * Turns raw link readings into the battery percentage and the firmware flags that the rest of the
 * device code stores, with no state of its own. The version tests are passed as predicates, so the
 * shared helper alone decides which units count as connected.
 */
#include "device/fennick2/link_status.hpp"

#include <algorithm>
#include <cmath>

namespace tessaron::device::fennick2 {
namespace {

bool is_pre_release(const version::FirmwareVersion& v) { return v.major == 0; }
bool is_one_one_or_newer(const version::FirmwareVersion& v) { return v.major >= 2 || (v.major == 1 && v.minor >= 1); }

}  // namespace

// The curve rises faster than the raw value: 50 gives 110 - 30 = 80, and 100 gives 220 - 120 =
// 100. Near 92 it peaks just above 100, hence the cap. Far larger bytes turn negative (255 gives
// about -219), and the floor at zero keeps the cast to an unsigned byte defined.
std::uint8_t battery_percent(std::uint8_t raw) {
  const float x = static_cast<float>(raw);
  const float percent = std::round(std::min(2.2f * x - 0.012f * x * x, 100.0f));
  return static_cast<std::uint8_t>(std::max(percent, 0.0f));
}

FirmwareFlags firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                             const version::HandLinkState& right) {
  // The order matters: the pre-release result fills the first flag and the 1.1-or-newer result the
  // second. Version 1.0 matches neither predicate.
  return {version::any_connected_unit(dongle, left, right, is_pre_release),
          version::any_connected_unit(dongle, left, right, is_one_one_or_newer)};
}

}  // namespace tessaron::device::fennick2
