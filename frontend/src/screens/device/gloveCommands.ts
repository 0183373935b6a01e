// The commands both glove families name alike under their own prefix, bound to one glove:
// tracker assignment and hand position, and the joystick calibration with the controller
// switched off around it.
import { commands } from "../../bridge/commands";
import type { VrTrackerCommands } from "./vrTracker";
import type { JoystickCalibrationCommands } from "./JoystickCalibrationDialog.svelte";

export type GloveFamily = "fennick" | "fennick2";

export function vrTrackerCommands(family: GloveFamily, id: string): VrTrackerCommands {
  return {
    startPairing: (isLeft) => commands[`${family}StartPairingVrTracker`](id, isLeft),
    endPairing: () => commands[`${family}EndPairingVrTracker`](id),
    pair: (isLeft, trackerId) => commands[`${family}PairVrTracker`](id, isLeft, trackerId),
    getPaired: () => commands[`${family}GetPairedTrackers`](id),
    adjustManual: (isLeft, start) => commands[`${family}ControllerPositionAdjustmentManual`](id, isLeft, start),
    cancelManual: (isLeft) => commands[`${family}ControllerPositionAdjustmentManualCancel`](id, isLeft),
    adjustDetail: (isLeft, x, y, z) => commands[`${family}ControllerPositionAdjustmentDetail`](id, isLeft, x, y, z),
    reset: (isLeft) => commands[`${family}ControllerPositionAdjustmentReset`](id, isLeft),
  };
}

export function joystickCalibrationCommands(family: GloveFamily, id: string): JoystickCalibrationCommands {
  return {
    disable: () => commands[`${family}DisableController`](id),
    enable: () => commands[`${family}EnableController`](id),
    calibrate: (phase, l, r) => commands[`${family}CalibrateJoystick`](id, phase, l, r),
  };
}
