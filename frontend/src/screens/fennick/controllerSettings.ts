// What the first-generation glove's controller panel reads from a hand's settings: the Quorix
// module's list while the module is on, the glove's own otherwise.
import type { FennickControllerConfig } from "../../bindings/commands";
import type { ControllerInput } from "../device/controllerInputs";

function activeList(config: FennickControllerConfig, quorixOn: boolean) {
  return quorixOn ? config.input_quorix : config.input_builtin;
}

/** The hand's controller works at all: the glove's own inputs are on, or the Quorix module is. */
export function controllerOn(config: FennickControllerConfig, quorixOn: boolean): boolean {
  return config.is_builtin_controller_enabled || quorixOn;
}

/** The action's own switch; an action the settings do not list is on. */
export function inputEnabled(config: FennickControllerConfig, quorixOn: boolean, input: ControllerInput): boolean {
  return activeList(config, quorixOn).actions[input]?.is_enabled ?? true;
}

/** Drawn at full strength only while both the controller and the input are on. */
export function inputAvailable(config: FennickControllerConfig, quorixOn: boolean, input: ControllerInput): boolean {
  return controllerOn(config, quorixOn) && inputEnabled(config, quorixOn, input);
}

export function deadzoneOf(config: FennickControllerConfig, quorixOn: boolean): number {
  return activeList(config, quorixOn).joystick.deadzone;
}

/** The deadzone as a whole percentage, rounded down (float noise aside: 0.29 reads 29). */
export function deadzonePercent(deadzone: number): number {
  return Math.floor(Math.round(deadzone * 1e6) / 1e4);
}
