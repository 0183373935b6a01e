// The first-generation glove's button bindings: which inputs each action may take, in how many
// slots, and what a change of one slot sends. A hand edits either its glove's own list or the
// Quorix module's; each has its base inputs, and some actions take a few more.
import type { BuiltinControllerInputMethod, FennickControllerAction, QuorixInputMethod } from "../../bindings/commands";
import type { en } from "../../i18n/en";
import type { Dictionary } from "../../i18n";

export type BindingList = "glove" | "quorix";
export type InputMethod = BuiltinControllerInputMethod | QuorixInputMethod;
type LabelKey = keyof typeof en.buttonBindings;

export interface BindingRow {
  action: FennickControllerAction;
  label: LabelKey;
  slots: number;
  extra: { quorix: QuorixInputMethod[]; glove: BuiltinControllerInputMethod[] };
  /** Explains the row when pointed at. */
  tip?: LabelKey;
  /** The rows that only matter in VRChat are set apart under its name. */
  vrchat?: boolean;
}

const both = <M extends InputMethod>(...methods: M[]) => methods;
const buttonsAndBody = { quorix: both<QuorixInputMethod>("Buttons", "ButtonBody"), glove: both<BuiltinControllerInputMethod>("ButtonBody") };

export const bindingRows: BindingRow[] = [
  { action: "Trigger", label: "trigger", slots: 2, extra: { quorix: ["IndexFinger"], glove: ["IndexFinger"] } },
  { action: "Grip", label: "grip", slots: 2, extra: { quorix: ["ThreeFingers"], glove: ["ThreeFingers"] } },
  { action: "A", label: "aButton", slots: 1, extra: { quorix: ["ButtonBody"], glove: ["ButtonBody"] } },
  { action: "B", label: "bButton", slots: 1, extra: { quorix: ["ButtonBody"], glove: ["ButtonBody"] } },
  { action: "Sys", label: "systemButton", slots: 1, extra: buttonsAndBody },
  { action: "JoystickClick", label: "joystickClick", slots: 1, extra: { quorix: [], glove: [] } },
  { action: "Trackpad", label: "trackpad", slots: 1, extra: { quorix: ["Buttons", "ThumbFinger"], glove: ["ThumbFinger"] } },
  { action: "Screenshot", label: "screenshot", slots: 1, extra: buttonsAndBody },
  { action: "FingerBendSwitch", label: "switchFingerInput", slots: 1, extra: buttonsAndBody },
  { action: "WristCalibrate", label: "wristCalibration", slots: 1, extra: buttonsAndBody, tip: "wristCalibrationDescription" },
  { action: "VrcGestureSwitch", label: "switchVrcGesture", slots: 1, extra: buttonsAndBody, tip: "vrchatTips", vrchat: true },
];

const baseMethods: { quorix: QuorixInputMethod[]; glove: BuiltinControllerInputMethod[] } = {
  quorix: ["ButtonUpper", "ButtonLower", "SystemUpper", "SystemLower", "JoystickButton"],
  glove: ["ButtonDistal", "ButtonProximal", "ButtonBottom", "JoystickButton"],
};

/** Every input a row of the list may take, the base ones first. */
export function methodsOf(row: BindingRow, list: BindingList): InputMethod[] {
  return [...baseMethods[list], ...row.extra[list]];
}

/** The row's slots filled from its binding; an empty slot is null. */
export function slotsOf(row: BindingRow, binding: readonly InputMethod[]): (InputMethod | null)[] {
  return Array.from({ length: row.slots }, (_, i) => binding[i] ?? null);
}

/** A slot after the first can be chosen only once the ones before it hold an input. */
export function slotEnabled(slots: readonly (InputMethod | null)[], index: number): boolean {
  return slots.slice(0, index).every((method) => method !== null);
}

/** What a slot offers besides "None": the row's inputs that no other slot of the row holds. */
export function slotChoices(row: BindingRow, list: BindingList, slots: readonly (InputMethod | null)[], index: number): InputMethod[] {
  const taken = new Set(slots.filter((method, i) => i !== index && method !== null));
  return methodsOf(row, list).filter((method) => !taken.has(method));
}

/**
 * The binding to send when a slot is set to `choice` ("" for "None"): the row's filled slots in
 * order. Null when the slot cannot be chosen or does not offer that input: nothing is sent then.
 */
export function bindingAfter(
  row: BindingRow,
  list: BindingList,
  binding: readonly InputMethod[],
  index: number,
  choice: string,
): InputMethod[] | null {
  const slots = slotsOf(row, binding);
  if (!Number.isInteger(index) || index < 0 || index >= row.slots || !slotEnabled(slots, index)) return null;
  if (choice !== "") {
    const offered = slotChoices(row, list, slots, index) as string[];
    if (!offered.includes(choice)) return null;
  }
  slots[index] = choice === "" ? null : (choice as InputMethod);
  return slots.filter((method): method is InputMethod => method !== null);
}

/** An input that a new binding takes away from another row, as the glove rebinds: see `takenInputs`. */
export interface TakenInput {
  row: BindingRow;
  method: InputMethod;
}

/**
 * What setting `row` to `next` takes from the other rows of the same list: the glove removes
 * every input of the new binding from each other action, the VRChat gesture switch and the
 * other actions apart (neither takes from the other).
 */
export function takenInputs(
  row: BindingRow,
  next: readonly InputMethod[],
  bindingOf: (other: BindingRow) => readonly InputMethod[],
): TakenInput[] {
  return bindingRows
    .filter((other) => other !== row && !!other.vrchat === !!row.vrchat)
    .flatMap((other) => bindingOf(other).filter((method) => next.includes(method)).map((method) => ({ row: other, method })));
}

// A label's line breaks joined into one line: with a space between words, with nothing
// between two characters of the Japanese scripts (from U+2E80 on), which use no spaces.
const oneLine = (text: string) => text.replace(/(.)\n(.)/gu, (_, a: string, b: string) => a + (a >= "\u2e80" && b >= "\u2e80" ? "" : " ") + b);

/** What the page tells the user of each input taken: "<input> is no longer assigned to <action>." */
export function takenNotices(taken: readonly TakenInput[], isLeft: boolean, t: Dictionary["buttonBindings"]): string[] {
  return taken.map(({ row, method }) =>
    t.inputTaken.replace("{input}", t[methodLabel(method, isLeft)]).replace("{action}", oneLine(t[row.label])),
  );
}

const methodLabels: Record<InputMethod, LabelKey> = {
  IndexFinger: "indexFinger",
  ThreeFingers: "threeFingers",
  JoystickButton: "joystick",
  JoystickX: "joystick",
  JoystickY: "joystick",
  ButtonDistal: "topRightButton",
  ButtonProximal: "topLeftButton",
  ButtonBottom: "bottomButton",
  ButtonBody: "pairingButton",
  ThumbFinger: "thumbFinger",
  ButtonUpper: "quorixButtonUpper",
  ButtonLower: "quorixButtonLower",
  SystemUpper: "quorixSystemUpper",
  SystemLower: "quorixSystemLower",
  Buttons: "quorixButtons",
};

/** The text key of an input's name; the glove's two top buttons trade places on the right hand. */
export function methodLabel(method: InputMethod, isLeft: boolean): LabelKey {
  if (isLeft) return methodLabels[method];
  if (method === "ButtonDistal") return "topLeftButton";
  if (method === "ButtonProximal") return "topRightButton";
  return methodLabels[method];
}
