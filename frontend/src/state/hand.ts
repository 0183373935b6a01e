// What every family's hand shares as the page holds it: the sides, the pose the hand figure
// draws, the rest pose, and the state and settings of a hand that has sent nothing yet.
import type {
  FingerSkeleton,
  GeneralControllerState,
  HandLinkState,
  HandSkeleton,
  Quaternion,
  ThumbSkeleton,
  VrTrackerPairingState,
} from "../bindings/commands";

export type { Quaternion } from "../bindings/commands";

export type VrTrackerPairing = VrTrackerPairingState;

export type Side = "left" | "right";
export const sides: Side[] = ["left", "right"];

export type FingerName = keyof HandSkeleton;

// What the hand figure draws of a pose: the rotations of the bones that bend.
export type ThumbPose = Pick<ThumbSkeleton, "cmc" | "mcp" | "ip">;
export type FingerPose = Pick<FingerSkeleton, "mcp" | "pip" | "dip">;
export type HandPose = { thumb: ThumbPose } & Record<Exclude<FingerName, "thumb">, FingerPose>;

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

/** The link of a hand unit that has not been heard of. */
export const unlinkedHand = (): HandLinkState => ({
  id: "", connection: "NotConnected", version: null, ping: null, battery: null, is_charging: false, sleep_dur: null,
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
