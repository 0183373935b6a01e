import { describe, expect, it } from "vitest";
import {
  actionChoices,
  actionToSend,
  bindingOf,
  bindingSetChoices,
  inputRows,
  rowSwitch,
  setInForce,
} from "./bindings";
import { defaultFennick2State, type Fennick2BindingSet } from "../../../state/fennick2State";
import { en } from "../../../i18n/en";

const named = (name: string): Fennick2BindingSet => ({ id: { Name: name }, bindings_left: {}, bindings_right: {} });
const main = (): Fennick2BindingSet => ({
  id: "Main",
  bindings_left: { ButtonTop: { is_enabled: false, action: "Screenshot" }, JoystickX: { is_enabled: false, action: "JoystickX" } },
  bindings_right: { ButtonTop: { is_enabled: true, action: "Grip" } },
});

describe("the actions an input may take", () => {
  it.each([
    ["ThreeFingers", ["Grip"]],
    ["ThumbFinger", ["TrackpadCenter"]],
    ["JoystickX", []],
  ] as const)("%s offers only %j", (input, actions) => {
    expect(actionChoices(input)).toEqual(actions);
  });

  it.each([
    ["ButtonTop", "TrackpadMax"],
    ["ButtonTrackpadTop", "TrackpadMax"],
    ["ButtonBottom", "TrackpadMin"],
    ["ButtonTrackpadBottom", "TrackpadMin"],
  ] as const)("%s offers %s before the common list", (input, first) => {
    expect(actionChoices(input)).toEqual([first, ...actionChoices("ButtonSystem")]);
  });

  it("the common list holds no trackpad ends and no joystick axes", () => {
    expect(actionChoices("IndexFinger")).toEqual([
      "A", "B", "Sys", "Trigger", "Grip", "JoystickClick", "TrackpadCenter", "Screenshot", "FingerBendSwitch", "WristCalibrate",
      "VrcGestureSwitch",
    ]);
  });

  it("every action offered anywhere has a text", () => {
    for (const row of inputRows) {
      expect(en.fk2Controller[row.label], row.label).toBeTruthy();
      for (const action of actionChoices(row.inputs[0])) {
        const key = `action.${action[0].toLowerCase()}${action.slice(1)}` as keyof typeof en.fk2Controller;
        expect(en.fk2Controller[key], action).toBeTruthy();
      }
    }
  });
});

describe("bindings of a set", () => {
  it("an input the set does not list has its default action, switched on", () => {
    expect(bindingOf(main(), "left", "ThumbFinger")).toEqual({ is_enabled: true, action: "TrackpadCenter" });
    expect(bindingOf(main(), "right", "ButtonTop")).toEqual({ is_enabled: true, action: "Grip" });
  });

  it("the joystick row switches both axes to the inverse of the first", () => {
    const joystick = inputRows.find((row) => row.inputs.includes("JoystickX"))!;
    expect(rowSwitch(main(), "left", joystick)).toEqual({ on: false, send: [["JoystickX", true], ["JoystickY", true]] });
    expect(rowSwitch(main(), "right", joystick)).toEqual({ on: true, send: [["JoystickX", false], ["JoystickY", false]] });
  });

  it.each([
    ["a common action for a button that is on", "right", "ButtonTop", "A", "A"],
    ["the action already bound", "right", "ButtonTop", "Grip", null],
    ["an input that is off", "left", "ButtonTop", "A", null],
    ["an action the input is not offered", "right", "ThreeFingers", "A", null],
    ["a trackpad end another input may take", "right", "ButtonTop", "TrackpadMin", null],
    ["the joystick's own axis", "right", "JoystickX", "JoystickY", null],
    ["a name that is no action", "right", "ButtonSystem", "Jump", null],
  ] as const)("picking %s sends %s", (_, side, input, chosen, sent) => {
    expect(actionToSend(main(), side, input, chosen)).toBe(sent);
  });
});

describe("the set in force", () => {
  it("is unknown until the glove names it, and found by id", () => {
    const device = defaultFennick2State();
    device.config.shared.binding_sets = [main(), named("Racing")];
    expect(setInForce(device)).toBeNull();
    device.binding_set_id = { Name: "Racing" };
    expect(setInForce(device)?.id).toEqual({ Name: "Racing" });
    device.binding_set_id = "Main";
    expect(setInForce(device)?.id).toBe("Main");
    device.binding_set_id = { Name: "Gone" };
    expect(setInForce(device)).toBeNull();
  });

  it("the title bar offers Auto, Default for the main set, then the named sets", () => {
    expect(bindingSetChoices([main(), named("Racing")])).toEqual([
      { value: "Auto", text: "auto" },
      { value: "Main", text: "default" },
      { value: "Name:Racing", text: { name: "Racing" } },
    ]);
  });
});
