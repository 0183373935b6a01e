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
  FingerSkeleton,
  GeneralControllerState,
  HandLinkState,
  HandSkeleton,
  Quaternion,
  Quorix2InputMethod,
  ThumbSkeleton,
  VrTrackerPairingState,
} from "../bindings/commands";

export type { InputValuesBool, Quaternion } from "../bindings/commands";

export type Fennick2State = Fennick2DeviceState;
export type VrTrackerPairing = VrTrackerPairingState;

export type FingerName = keyof HandSkeleton;

// What the hand figure draws of a pose: the rotations of the bones that bend.
export type ThumbPose = Pick<ThumbSkeleton, "cmc" | "mcp" | "ip">;
export type FingerPose = Pick<FingerSkeleton, "mcp" | "pip" | "dip">;
export type HandPose = { thumb: ThumbPose } & Record<Exclude<FingerName, "thumb">, FingerPose>;

export type Fennick2BindingSet = ControllerBindingSet<Quorix2InputMethod, Fennick2ControllerAction>;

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

// The rest pose with no splay and no flex, as a hand that has sent nothing holds it.
export const restSkeleton = (): HandSkeleton => {
  const pose = restPose();
  const finger = (bones: FingerPose) => ({ splay: 0, cmc: identity(), ...bones, flex: { mcp: 0, pip: 0, dip: 0 } });
  return {
    thumb: { splay: 0, ...pose.thumb, flex: { cmc: 0, mcp: 0, ip: 0 } },
    index: finger(pose.index),
    middle: finger(pose.middle),
    ring: finger(pose.ring),
    little: finger(pose.little),
  };
};

const sensors = (): FingerSensorValues => {
  const triple = () => ({ distal: 2000, proximal_little: 2000, proximal_thumb: 2000 });
  return { thumb: triple(), index: triple(), middle: triple(), ring: triple(), little: triple(), thumb_cmc: 2000 };
};

/** The controller inputs of a hand that has sent nothing: no button held, the stick centred. */
export const idleInputs = (): GeneralControllerState => ({
  button_a: "Idle",
  button_b: "Idle",
  button_sys: "Idle",
  joystick: { button: "Idle", x: 0, y: 0 },
  trackpad: { button: "Idle", force: 0, x: 0, y: 0 },
  trigger: { button: "Idle", value: 0 },
  grip: { button: "Idle", value: 0, force: 0 },
});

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

/** The link of a hand unit that has not been heard of. */
export const unlinkedHand = (): HandLinkState => ({
  id: "", connection: "NotConnected", version: null, ping: null, battery: null, is_charging: false, sleep_dur: null,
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

/** The joystick as the factory calibrates it: centred, forward along x, the full range. */
export const defaultJoystick = () => ({
  center_x: 128, center_y: 128, front_x: 255, front_y: 128, min_x: 0, min_y: 0, max_x: 255, max_y: 255, deadzone: 0.1,
});
/** The VRChat joint thresholds before the user sets any. */
export const defaultVrcThresholds = () => ({
  thumb2_threshold: 0.5, ring1_threshold: 0.5, ring2_threshold: 0.5, little1_threshold: 0.5, little2_threshold: 0.5,
});

/** The finger inputs' thresholds and weights before the user tunes them. */
export const defaultFingerInputs = () => ({
  trigger_threshold: 0.5,
  trigger_weight_mcp: 0.5,
  grip_threshold: 0.5,
  grip_weight_mcp: 0.4,
  trackpad_threshold: 0.5,
  gesture_threshold: 0.2,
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
