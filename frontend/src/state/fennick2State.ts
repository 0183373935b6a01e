// The second-generation glove's state as the device-state server sends it, generated from
// the core's descriptions, and the state shown until the first message arrives.
import type {
  ControllerBindingSet,
  Fennick2ControllerAction,
  Fennick2ControllerState,
  Fennick2DeviceState,
  Fennick2HandState,
  Fennick2SingleGloveConfig,
  FingerSensorValues,
  Quorix2InputMethod,
} from "../bindings/commands";
import { defaultFingerInputs, defaultJoystick, defaultVrcThresholds, idleInputs, restSkeleton, unlinkedHand } from "./hand";

export type { InputValuesBool } from "../bindings/commands";

export type Fennick2State = Fennick2DeviceState;

export type Fennick2BindingSet = ControllerBindingSet<Quorix2InputMethod, Fennick2ControllerAction>;

const sensors = (): FingerSensorValues => {
  const triple = () => ({ distal: 2000, proximal_little: 2000, proximal_thumb: 2000 });
  return { thumb: triple(), index: triple(), middle: triple(), ring: triple(), little: triple(), thumb_cmc: 2000 };
};

const idleController = (): Fennick2ControllerState => ({
  general: idleInputs(),
  gesture: "Neutral",
  is_enabled: true,
  is_hand_holding: false,
  is_finger_bending_disabled: false,
  trigger_button_value: 0,
  adjustable_input_values: { thumb: false, index: false, three_fingers: false, trigger: 0 },
  input_values_bool: {
    thumb: false, index: false, three: false, trigger: false, joystick: false, body: false, bottom: false, top: false,
    system: false, trackpad_top: false, trackpad_bottom: false,
  },
});

const hand = (): Fennick2HandState => ({
  device: unlinkedHand(),
  is_haptics_stable: true,
  pose: restSkeleton(),
  pose_vrm: restSkeleton(),
  candidate_poses: null,
  finger_sensors: sensors(),
  controller_state: idleController(),
  is_quorix_enabled: false,
  paired_vr_tracker: null,
});

const offset = () => ({ bend: 100, neko: 0 });
const zeros = () => new Array<number>(16).fill(0);
const gloveConfig = (): Fennick2SingleGloveConfig => ({
  hand: {
    splay_gain: 1,
    size: "M",
    zephra_model_kind: "Corvale",
    finger_sensor_offsets: { thumb_cmc: 0, thumb: offset(), index: offset(), middle: offset(), ring: offset(), little: offset() },
    zephra_model_idx: 0,
  },
  calibration_result: {
    pose_straight: zeros(),
    pose_bend: zeros(),
    pose_open: zeros(),
    pose_neko: zeros(),
    pose_cmc_max: zeros(),
    pose_max: zeros(),
    pose_min: zeros(),
  },
  controller: {
    finger: defaultFingerInputs(),
    quorix: {
      joystick: defaultJoystick(),
      trigger: null,
    },
  },
  haptics: { is_enabled: true },
  vrc: defaultVrcThresholds(),
});

/** What a screen shows before the first message: both hands not connected, default settings. */
export function defaultFennick2State(): Fennick2State {
  return {
    has_firmware_update: false,
    should_downgrade_firmware: false,
    config: {
      shared: { binding_sets: [], external_services: [], quick_calibration: false },
      dongle: { name: "Fennick2", color: "Blue", binding_set_preference: "Auto" },
      left: gloveConfig(),
      right: gloveConfig(),
    },
    dongle: { device: { version: null, ping: null, channel: null } },
    left: hand(),
    right: hand(),
    is_gesture_fixed: false,
    binding_set_id: null,
    vr_tracker_pairing: "Idle",
  };
}
