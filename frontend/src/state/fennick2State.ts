// The second-generation glove's state as the device-state server sends it (the fields the
// screens read), and the state shown until the first message arrives.
import type {
  ControllerBindingSet,
  ControllerBindingSetId,
  Fennick2ControllerAction,
  Fennick2DongleConfig,
  Fennick2SingleGloveConfig,
  Quorix2InputMethod,
  SharedConfig,
} from "../bindings/commands";
import type { HandLinkState } from "../bridge/types";

export interface Quaternion {
  w: number;
  x: number;
  y: number;
  z: number;
}

export interface ThumbPose {
  cmc: Quaternion;
  mcp: Quaternion;
  ip: Quaternion;
}

export interface FingerPose {
  mcp: Quaternion;
  pip: Quaternion;
  dip: Quaternion;
}

export interface HandPose {
  thumb: ThumbPose;
  index: FingerPose;
  middle: FingerPose;
  ring: FingerPose;
  little: FingerPose;
}

export interface CandidatePose {
  model_idx: number;
  pose: HandPose;
}

export interface FingerSensorTriple {
  distal: number;
  proximal_little: number;
  proximal_thumb: number;
}

export type FingerName = "thumb" | "index" | "middle" | "ring" | "little";

export type FingerSensors = Record<FingerName, FingerSensorTriple> & { thumb_cmc: number };

export type ButtonState = "Idle" | "Touched" | "Pressed";

export interface GeneralControllerState {
  button_a: ButtonState;
  button_b: ButtonState;
  button_sys: ButtonState;
  joystick: { button: ButtonState; x: number; y: number };
  trackpad: { button: ButtonState; force: number; x: number; y: number };
  trigger: { button: ButtonState; value: number };
  grip: { button: ButtonState; value: number; force: number };
}

export interface AdjustableInputValues {
  thumb: boolean;
  index: boolean;
  three_fingers: boolean;
  trigger: number;
}

/** Whether each input of the glove and its module is active now. */
export type InputValuesBool = Record<
  "thumb" | "index" | "three" | "trigger" | "joystick" | "body" | "bottom" | "top" | "system" | "trackpad_top" | "trackpad_bottom",
  boolean
>;

export interface Fennick2ControllerState {
  general: GeneralControllerState;
  gesture: string;
  is_hand_holding: boolean;
  trigger_button_value: number;
  adjustable_input_values: AdjustableInputValues;
  input_values_bool: InputValuesBool;
}

export interface Fennick2HandState {
  device: HandLinkState;
  is_haptics_stable: boolean;
  pose: HandPose;
  candidate_poses: CandidatePose[] | null;
  finger_sensors: FingerSensors;
  controller_state: Fennick2ControllerState;
  is_quorix_enabled: boolean;
  paired_vr_tracker: string | null;
}

export type VrTrackerPairing = "Idle" | "PairingLeft" | "PairingRight" | "Paired" | "Failed";

export type Fennick2BindingSet = ControllerBindingSet<Quorix2InputMethod, Fennick2ControllerAction>;

export interface Fennick2State {
  has_firmware_update: boolean;
  should_downgrade_firmware: boolean;
  config: {
    shared: SharedConfig;
    dongle: Fennick2DongleConfig;
    left: Fennick2SingleGloveConfig;
    right: Fennick2SingleGloveConfig;
  };
  dongle: { device: { version: { major: number; minor: number } | null; ping: number | null; channel: number | null } };
  left: Fennick2HandState;
  right: Fennick2HandState;
  is_gesture_fixed: boolean;
  binding_set_id: ControllerBindingSetId | null;
  vr_tracker_pairing: VrTrackerPairing;
}

export type Side = "left" | "right";
export const sides: Side[] = ["left", "right"];

const identity = (): Quaternion => ({ w: 1, x: 0, y: 0, z: 0 });
const finger = (): FingerPose => ({ mcp: identity(), pip: identity(), dip: identity() });
export const restPose = (): HandPose => ({
  thumb: { cmc: identity(), mcp: identity(), ip: identity() },
  index: finger(),
  middle: finger(),
  ring: finger(),
  little: finger(),
});

const sensors = (): FingerSensors => {
  const triple = (): FingerSensorTriple => ({ distal: 2000, proximal_little: 2000, proximal_thumb: 2000 });
  return { thumb: triple(), index: triple(), middle: triple(), ring: triple(), little: triple(), thumb_cmc: 2000 };
};

const idleController = (): Fennick2ControllerState => ({
  general: {
    button_a: "Idle",
    button_b: "Idle",
    button_sys: "Idle",
    joystick: { button: "Idle", x: 0, y: 0 },
    trackpad: { button: "Idle", force: 0, x: 0, y: 0 },
    trigger: { button: "Idle", value: 0 },
    grip: { button: "Idle", value: 0, force: 0 },
  },
  gesture: "Neutral",
  is_hand_holding: false,
  trigger_button_value: 0,
  adjustable_input_values: { thumb: false, index: false, three_fingers: false, trigger: 0 },
  input_values_bool: {
    thumb: false, index: false, three: false, trigger: false, joystick: false, body: false, bottom: false, top: false,
    system: false, trackpad_top: false, trackpad_bottom: false,
  },
});

const hand = (): Fennick2HandState => ({
  device: { id: "", connection: "NotConnected", version: null, ping: null, battery: null, is_charging: false, sleep_dur: null },
  is_haptics_stable: true,
  pose: restPose(),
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
    finger: {
      trigger_threshold: 0.5,
      trigger_weight_mcp: 0.5,
      grip_threshold: 0.5,
      grip_weight_mcp: 0.4,
      trackpad_threshold: 0.5,
      gesture_threshold: 0.2,
    },
    quorix: {
      joystick: { center_x: 128, center_y: 128, front_x: 255, front_y: 128, min_x: 0, min_y: 0, max_x: 255, max_y: 255, deadzone: 0.1 },
      trigger: null,
    },
  },
  haptics: { is_enabled: true },
  vrc: { thumb2_threshold: 0.5, ring1_threshold: 0.5, ring2_threshold: 0.5, little1_threshold: 0.5, little2_threshold: 0.5 },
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
