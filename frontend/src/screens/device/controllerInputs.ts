// The live inputs a glove's controller panel shows, and when each counts as held: a button
// while pressed, the trigger only once pulled all the way, the grip as soon as it feels force.
import type { GeneralControllerState } from "../../bindings/commands";
import type { Dictionary } from "../../i18n";

export type ControllerInput = "A" | "B" | "Sys" | "Trigger" | "Grip" | "Trackpad" | "JoystickClick";

/** The inputs drawn as lamps, in the panel's order (the joystick's click is drawn as the stick). */
export const lampInputs: ControllerInput[] = ["A", "B", "Sys", "Trigger", "Grip", "Trackpad"];

export function inputHeld(general: GeneralControllerState, input: ControllerInput): boolean {
  switch (input) {
    case "A": return general.button_a === "Pressed";
    case "B": return general.button_b === "Pressed";
    case "Sys": return general.button_sys === "Pressed";
    case "Trigger": return general.trigger.value >= 1;
    case "Grip": return general.grip.force > 0;
    case "Trackpad": return general.trackpad.button === "Pressed";
    case "JoystickClick": return general.joystick.button === "Pressed";
  }
}

/** What the panels call each input. */
export function inputNames(texts: Dictionary): Record<ControllerInput, string> {
  const t = texts.fk2Controller;
  return {
    A: t["action.a"],
    B: t["action.b"],
    Sys: t["action.sys"],
    Trigger: t["action.trigger"],
    Grip: t["action.grip"],
    Trackpad: texts.controller.trackpad,
    JoystickClick: t["action.joystickClick"],
  };
}
