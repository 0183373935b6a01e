#pragma once
// The state of one sheet-sensor device (a dongle with a left and a right sheet):
// the persisted and shown part, the ping bookkeeping, the per-hand runtime and
// the time of the VR driver's last controller report. Shared behind one mutex by
// the device task, the ticker, the commands, the outputs and the VR receiver.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config_entity/v27/verlane_config.hpp"
#include "config_entity/vocabulary.hpp"
#include "device/shared/handheld_controller/dongle_reports.hpp"
#include "device/shared/handheld_controller/ping/ping_monitor.hpp"
#include "device/verlane/context/hand_state.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::verlane {

using DongleConfig = config_entity::v27::verlane::DongleConfig;
using SingleSheetConfig = config_entity::v27::SingleSheetConfig;
using shared::handheld_controller::version::DongleDeviceStatus;

// The part of the context that is persisted and shown to the front end.
struct VerlaneState {
  DongleConfig dongle_config = config_entity::v27::default_verlane_dongle_config();
  SingleSheetConfig left_config;
  SingleSheetConfig right_config;
  VerlaneHandState left;
  VerlaneHandState right;
  DongleDeviceStatus dongle;
  bool has_firmware_update = false;
  bool should_downgrade_firmware = false;
  bool is_vr_input_recent = false;
  bool operator==(const VerlaneState&) const = default;
};
TESSARON_RECORD(VerlaneState, dongle_config, left_config, right_config, left, right, dongle, has_firmware_update,
                should_downgrade_firmware, is_vr_input_recent)

struct VerlaneContext {
  VerlaneState state;
  shared::handheld_controller::ping::PingMonitor ping_monitor;
  VerlaneHandRuntime left_runtime;
  VerlaneHandRuntime right_runtime;
  std::optional<MonotonicTime> last_vr_input_at;
  // A dongle that sends packets this family does not use sends them on every cycle:
  // each kind is warned about at most once a second.
  shared::handheld_controller::UnsupportedEventLimiter unsupported_events{std::chrono::seconds(1)};

  VerlaneHandState& hand(bool is_left) { return is_left ? state.left : state.right; }
  VerlaneHandRuntime& runtime(bool is_left) { return is_left ? left_runtime : right_runtime; }
  SingleSheetConfig& sheet(bool is_left) { return is_left ? state.left_config : state.right_config; }
};

using SharedVerlaneContext = std::shared_ptr<prelude::MutexLocked<VerlaneContext>>;

// "<id>_LEFT" / "<id>_RIGHT".
std::string verlane_hand_id(const std::string& device_id, bool is_left);

// Two hands named after the device, the configuration at its defaults.
VerlaneContext new_verlane_context(const std::string& device_id, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::verlane
