import { describe, expect, it } from "vitest";
import type { Fennick2ControllerAction, Quorix2InputMethod } from "../../bindings/commands";
import { dictionaries } from "../../i18n";
import { actionLabel, inputLabel } from "./bindingLabels";

const inputs: Quorix2InputMethod[] = [
  "IndexFinger", "ThreeFingers", "ThumbFinger", "JoystickX", "JoystickY", "Trigger", "ButtonJoystick", "ButtonBody",
  "ButtonTop", "ButtonBottom", "ButtonSystem", "ButtonTrackpadTop", "ButtonTrackpadBottom",
];
const actions: Fennick2ControllerAction[] = [
  "A", "B", "Sys", "Trigger", "Grip", "JoystickClick", "JoystickX", "JoystickY", "TrackpadCenter", "TrackpadMax",
  "TrackpadMin", "Screenshot", "FingerBendSwitch", "WristCalibrate", "VrcGestureSwitch",
];

describe.each(Object.entries(dictionaries))("binding labels in %s", (_, d) => {
  it("name every input method and action", () => {
    for (const input of inputs) expect(inputLabel(d.fk2Controller, input)).toMatch(/\S/);
    for (const action of actions) expect(actionLabel(d.fk2Controller, action)).toMatch(/\S/);
  });
});

