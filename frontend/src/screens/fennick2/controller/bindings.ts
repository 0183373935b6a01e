// What the glove's controller screens know about binding sets: the input methods with their
// default actions and the actions each may take, the binding in force for an input, and the
// commands a mapping row sends.
import type {
  ControllerBindingSetId,
  Fennick2ControllerAction as Action,
  InputBinding,
  Quorix2InputMethod as Input,
} from "../../../bindings/commands";
import type { Dictionary } from "../../../i18n";
import type { Fennick2BindingSet, Fennick2State, InputValuesBool } from "../../../state/fennick2State";
import type { Side } from "../../../state/hand";

export type ControllerTextKey = keyof Dictionary["fk2Controller"];


export interface InputRow {
  /** The input methods the row stands for: the joystick's two axes share one row. */
  inputs: Input[];
  /** Its text key in the `fk2Controller` section. */
  label: ControllerTextKey;
  /** The live flag that lights it. */
  lamp: keyof InputValuesBool;
}

// One row per input of the glove and its module, in the order the screens list them.
export const inputRows: InputRow[] = [
  { inputs: ["Trigger"], label: "inputMethod.trigger", lamp: "trigger" },
  { inputs: ["ButtonTop"], label: "inputMethod.buttonTop", lamp: "top" },
  { inputs: ["ButtonBottom"], label: "inputMethod.buttonBottom", lamp: "bottom" },
  { inputs: ["ButtonSystem"], label: "inputMethod.buttonSystem", lamp: "system" },
  { inputs: ["ButtonTrackpadTop"], label: "inputMethod.buttonTrackpadTop", lamp: "trackpad_top" },
  { inputs: ["ButtonTrackpadBottom"], label: "inputMethod.buttonTrackpadBottom", lamp: "trackpad_bottom" },
  { inputs: ["ButtonJoystick"], label: "inputMethod.buttonJoystick", lamp: "joystick" },
  { inputs: ["JoystickX", "JoystickY"], label: "inputMethod.joystick", lamp: "joystick" },
  { inputs: ["IndexFinger"], label: "inputMethod.index", lamp: "index" },
  { inputs: ["ThreeFingers"], label: "inputMethod.three", lamp: "three" },
  { inputs: ["ThumbFinger"], label: "inputMethod.thumb", lamp: "thumb" },
  { inputs: ["ButtonBody"], label: "inputMethod.buttonBody", lamp: "body" },
];

export const defaultActions: Record<Input, Action> = {
  Trigger: "Trigger",
  ButtonTop: "B",
  ButtonBottom: "A",
  ButtonSystem: "Sys",
  ButtonTrackpadTop: "TrackpadMax",
  ButtonTrackpadBottom: "TrackpadMin",
  ButtonJoystick: "JoystickClick",
  JoystickX: "JoystickX",
  JoystickY: "JoystickY",
  ThumbFinger: "TrackpadCenter",
  IndexFinger: "Trigger",
  ThreeFingers: "Grip",
  ButtonBody: "Sys",
};

const commonActions: Action[] = [
  "A", "B", "Sys", "Trigger", "Grip", "JoystickClick", "TrackpadCenter", "Screenshot", "FingerBendSwitch", "WristCalibrate",
  "VrcGestureSwitch",
];

/** The actions offered for an input; none for the joystick's axes, which keep their own. */
export function actionChoices(input: Input): Action[] {
  switch (input) {
    case "JoystickX":
    case "JoystickY":
      return [];
    case "ThreeFingers":
      return ["Grip"];
    case "ThumbFinger":
      return ["TrackpadCenter"];
    case "ButtonTop":
    case "ButtonTrackpadTop":
      return ["TrackpadMax", ...commonActions];
    case "ButtonBottom":
    case "ButtonTrackpadBottom":
      return ["TrackpadMin", ...commonActions];
    default:
      return commonActions;
  }
}

/** The actions whose meaning is not plain from their name: each has a "?" with its description. */
export const explainedActions: Action[] = ["TrackpadMax", "TrackpadMin", "Screenshot", "FingerBendSwitch", "WristCalibrate", "VrcGestureSwitch"];

/** The text key of an action in the `fk2Controller` section ("action.a", "action.joystickClick"). */
export const actionLabel = (action: Action) => textKey("action", action);

/** The text key of an action's description. */
export const actionDescription = (action: Action) => textKey("actionDesc", action);

const textKey = (group: string, action: Action) =>
  `${group}.${action[0].toLowerCase()}${action.slice(1)}` as ControllerTextKey;

export const sameSetId = (a: ControllerBindingSetId, b: ControllerBindingSetId) =>
  a === b || (typeof a === "object" && typeof b === "object" && a.Name === b.Name);

/** The binding set the glove evaluates now; null until the glove has said which. */
export function setInForce(device: Fennick2State): Fennick2BindingSet | null {
  const id = device.binding_set_id;
  if (id === null) return null;
  return device.config.shared.binding_sets.find((set) => sameSetId(set.id, id)) ?? null;
}

/** An input's binding in a set; an input the set does not list has its default, switched on. */
export function bindingOf(set: Fennick2BindingSet, side: Side, input: Input): InputBinding<Action> {
  const map = side === "left" ? set.bindings_left : set.bindings_right;
  return map[input] ?? { is_enabled: true, action: defaultActions[input] };
}

/** A row is on while its first input is; switching it sends each of its inputs the inverse. */
export function rowSwitch(set: Fennick2BindingSet, side: Side, row: InputRow): { on: boolean; send: [Input, boolean][] } {
  const on = bindingOf(set, side, row.inputs[0]).is_enabled;
  return { on, send: row.inputs.map((input) => [input, !on]) };
}

/**
 * The action to send when the user picks `chosen` for a row's input, or null when nothing is
 * to be sent: an input that is off, takes no choice, or is not offered that action, and a
 * choice that is already bound.
 */
export function actionToSend(set: Fennick2BindingSet, side: Side, input: Input, chosen: string): Action | null {
  const binding = bindingOf(set, side, input);
  if (!binding.is_enabled || binding.action === chosen) return null;
  return actionChoices(input).find((action) => action === chosen) ?? null;
}

/** The entries of the title bar's set choice: "Auto", then "Default" for the main set, then each set by its name. */
export function bindingSetChoices(sets: Fennick2BindingSet[]): { value: string; text: "auto" | "default" | { name: string } }[] {
  return [
    { value: "Auto", text: "auto" },
    ...sets.map((set) =>
      set.id === "Main" ? { value: "Main", text: "default" as const } : { value: `Name:${set.id.Name}`, text: { name: set.id.Name } },
    ),
  ];
}
