// The commands both glove families name alike under their own prefix, bound to one glove:
// tracker assignment and hand position, the joystick calibration with the controller
// switched off around it, and the "Devices" tab's channel and sleep settings.
import { commands } from "../../bridge/commands";
import type { HandLinkState } from "../../bridge/types";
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

/** What the "Devices" tab shows of a glove, as both glove families' states hold it. */
export interface GloveDeviceState {
  dongle: { device: { version: { major: number; minor: number } | null; ping: number | null; channel: number | null } };
  left: { device: HandLinkState; is_haptics_stable: boolean };
  right: { device: HandLinkState; is_haptics_stable: boolean };
  has_firmware_update: boolean;
  should_downgrade_firmware: boolean;
}

/** The "Devices" tab's settings of one glove, but for its firmware handler and its own rows. */
export function gloveDeviceSettings(family: GloveFamily, id: string, device: GloveDeviceState) {
  return {
    dongle: device.dongle.device,
    hands: {
      left: { link: device.left.device, hapticsStable: device.left.is_haptics_stable },
      right: { link: device.right.device, hapticsStable: device.right.is_haptics_stable },
    },
    hasUpdate: device.has_firmware_update,
    shouldDowngrade: device.should_downgrade_firmware,
    setChannel: (channel: number) => commands[`${family}SetChannel`](id, channel),
    setSleep: (isLeft: boolean, sleepDur: number) => commands[`${family}SetSleepManagerState`](id, isLeft, sleepDur),
  };
}
