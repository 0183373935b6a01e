#pragma once
// The tracker kit as the family list sees it: a family without a dongle set-up whose
// state the device list holds, when there is a kit, instead of a device of its own.
// It feeds no output; the device state shows its lists and the VR link its trackers.
// Its own types that cross the command boundary (none) are in boundary_types.hpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/orbisk/boundary_types.hpp"
#include "device/orbisk/tracker_kit.hpp"
#include "device/orbisk/tracker_records.hpp"
#include "device/orbisk/vr_trackers.hpp"
#include "device/shared/snapshot/output_feeds.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device::orbisk {

struct OrbiskFamily {
  static constexpr DeviceKind kind = DeviceKind::Orbisk;
  static constexpr std::string_view name = "Orbisk";
  static constexpr std::string_view log_target = "tessaron::device::orbisk";
  static constexpr shared::snapshot::OutputFeeds feeds{.kind = kind};
  static constexpr bool commands_write_plain_texts = true;

  using StateRecord = OrbiskState;
  using Summary = OrbiskSummary;

  // Its part of the device list: the kit, when there is one (none is made here:
  // tracker-kind ports are never taken up).
  struct ListShare {
    SharedOrbiskTrackerKit orbisk;
  };
  // Its part of one tick's copy of the list for the device state, made only when the
  // kit is selected.
  struct StateCopy {
    std::optional<OrbiskState> orbisk;
  };

  static void copy_state(const ListShare& share, StateCopy& copy) {
    if (share.orbisk) copy.orbisk = copy_orbisk_state(*share.orbisk);
  }
  static std::optional<OrbiskState> take_state(StateCopy& copy) { return std::exchange(copy.orbisk, std::nullopt); }
  static std::vector<vr_msg::AppMessageKind> vr_messages(const ListShare& share, MonotonicTime now) {
    if (!share.orbisk) return {};
    return build_vr_tracker_messages(*share.orbisk, now);
  }
  static bool claim_vr_index(const ListShare& share, const std::string& serial, std::uint32_t idx) {
    return share.orbisk && claim_tracker_vr_index(*share.orbisk, serial, idx);
  }
};

}  // namespace tessaron::device::orbisk
