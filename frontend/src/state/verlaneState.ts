// The sheet sensor's state as the device-state server sends it, and the state shown until the
// first message arrives.
import type { SingleSheetConfig, VerlaneDeviceState, VerlaneHandRecord } from "../bindings/commands";
import { defaultVrcThresholds, idleInputs, restSkeleton, unlinkedHand } from "./hand";

export type VerlaneState = VerlaneDeviceState;

const sheetConfig = (): SingleSheetConfig => ({
  calibration_result: { pose_straight: [], pose_bend: [] },
  controller: { is_thumb_sensor_trackpad_enabled: false, trackpad_press_threshold: 0.5, gesture_threshold: 0.3 },
  vrc: defaultVrcThresholds(),
  splay_amount: 0,
});

const hand = (): VerlaneHandRecord => ({
  device: unlinkedHand(),
  pose: restSkeleton(),
  controller: { general: idleInputs(), gesture: "Neutral" },
  finger_calibration: { completed: 0, refused_sensors: [] },
});

/** What the screen shows before the first message: both hands not connected, default settings. */
export function defaultVerlaneState(): VerlaneState {
  return {
    has_firmware_update: false,
    should_downgrade_firmware: false,
    // Assumed running until told otherwise, so the notice does not flash up before the first message.
    is_steamvr_running: true,
    config: {
      dongle: { name: "Verlane", color: "Blue", vibration_force: 0, is_headless_calibration_enabled: false, is_indivisual_calibration_enabled: false },
      left: sheetConfig(),
      right: sheetConfig(),
    },
    dongle: { device: { version: null, ping: null, channel: null } },
    left: hand(),
    right: hand(),
  };
}
