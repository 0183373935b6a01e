// The first-generation glove's state as the device-state server sends it, generated from the
// core's descriptions, and the state shown until the first message arrives.
import type { FennickDeviceState, FennickHandState, FennickSingleGloveConfig } from "../bindings/commands";
import { defaultFingerInputs, defaultJoystick, defaultVrcThresholds, idleInputs, restSkeleton, unlinkedHand } from "./hand";

export type FennickState = FennickDeviceState;

const hand = (): FennickHandState => ({
  device: unlinkedHand(),
  is_haptics_stable: true,
  pose: restSkeleton(),
  pose_vrm: restSkeleton(),
  controller_state: {
    general: idleInputs(),
    gesture: "Neutral",
    is_hand_holding: false,
    is_trackpad_temporary_disabled: false,
    is_trigger_temporary_disabled: false,
    is_grip_temporary_disabled: false,
    is_gesture_fixed: false,
  },
  is_quorix_enabled: false,
  paired_vr_tracker: null,
  finger_calibration: { completed: 0, refused_sensors: [] },
});

const gloveConfig = (): FennickSingleGloveConfig => ({
  hand_pose_calibration_result: { pose_straight: [], pose_bend: [] },
  controller: {
    is_builtin_controller_enabled: true,
    finger: defaultFingerInputs(),
    input_builtin: { actions: {}, joystick: defaultJoystick() },
    input_quorix: { actions: {}, joystick: defaultJoystick() },
  },
  haptics: { is_enabled: true },
  vrc: defaultVrcThresholds(),
});

/** What the screen shows before the first message: both hands not connected, default settings. */
export function defaultFennickState(): FennickState {
  return {
    has_firmware_update: false,
    should_downgrade_firmware: false,
    config: { dongle: { name: "Fennick", color: "Blue" }, left: gloveConfig(), right: gloveConfig() },
    dongle: { device: { version: null, ping: null, channel: null } },
    left: hand(),
    right: hand(),
    vr_tracker_pairing: "Idle",
  };
}
