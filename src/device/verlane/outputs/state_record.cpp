#include "device/verlane/outputs/state_record.hpp"

namespace tessaron::device::verlane {
namespace {

VerlaneHandRecord hand_record(const VerlaneHandState& hand) {
  return {hand.device, hand.pose, {hand.controller_state, hand.gesture}, hand.finger_calibration};
}

}  // namespace

VerlaneDeviceState clone_verlane_state(const VerlaneContext& context) {
  const VerlaneState& s = context.state;
  return {.has_firmware_update = s.has_firmware_update,
          .should_downgrade_firmware = s.should_downgrade_firmware,
          .is_steamvr_running = s.is_vr_input_recent,
          .config = {s.dongle_config, s.left_config, s.right_config},
          .dongle = {s.dongle},
          .left = hand_record(s.left),
          .right = hand_record(s.right)};
}

}  // namespace tessaron::device::verlane
