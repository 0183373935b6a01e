// The names the screens show for the glove's input methods and actions, as keys of the
// controller texts. The joystick's two axes share one name.
import type { Fennick2ControllerAction, Quorix2InputMethod } from "../../bindings/commands";
import type { Dictionary } from "../../i18n";

type ControllerTexts = Dictionary["fk2Controller"];
type InputKey = Extract<keyof ControllerTexts, `inputMethod.${string}`>;
type ActionKey = Extract<keyof ControllerTexts, `action.${string}`>;

const INPUT_KEYS: Record<Quorix2InputMethod, InputKey> = {
  IndexFinger: "inputMethod.index",
  ThreeFingers: "inputMethod.three",
  ThumbFinger: "inputMethod.thumb",
  JoystickX: "inputMethod.joystick",
  JoystickY: "inputMethod.joystick",
  Trigger: "inputMethod.trigger",
  ButtonJoystick: "inputMethod.buttonJoystick",
  ButtonBody: "inputMethod.buttonBody",
  ButtonTop: "inputMethod.buttonTop",
  ButtonBottom: "inputMethod.buttonBottom",
  ButtonSystem: "inputMethod.buttonSystem",
  ButtonTrackpadTop: "inputMethod.buttonTrackpadTop",
  ButtonTrackpadBottom: "inputMethod.buttonTrackpadBottom",
};

export const inputLabel = (t: ControllerTexts, input: Quorix2InputMethod): string => t[INPUT_KEYS[input]];

export const actionLabel = (t: ControllerTexts, action: Fennick2ControllerAction): string =>
  t[`action.${action[0].toLowerCase()}${action.slice(1)}` as ActionKey];
