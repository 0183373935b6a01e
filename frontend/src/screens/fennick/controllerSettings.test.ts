import { describe, expect, it } from "vitest";
import { controllerOn, deadzoneOf, deadzonePercent, inputAvailable, inputEnabled } from "./controllerSettings";
import { inputHeld } from "../device/controllerInputs";
import { defaultFennickState } from "../../state/fennickState";
import { idleInputs } from "../../state/hand";

const controller = (builtinOn: boolean) => {
  const config = defaultFennickState().config.left.controller;
  config.is_builtin_controller_enabled = builtinOn;
  config.input_builtin.actions = { A: { is_enabled: false, binding: [] } };
  config.input_quorix.actions = { B: { is_enabled: false, binding: [] } };
  config.input_builtin.joystick.deadzone = 0.29;
  config.input_quorix.joystick.deadzone = 0.5;
  return config;
};

describe("the first-generation controller panel", () => {
  it.each([
    [true, false, true],
    [false, true, true],
    [false, false, false],
  ])("with the glove's own inputs %s and Quorix %s the controller is on: %s", (builtin, quorix, on) => {
    expect(controllerOn(controller(builtin), quorix)).toBe(on);
  });

  it("reads each input's switch from the list in use", () => {
    expect(inputEnabled(controller(true), false, "A")).toBe(false);
    expect(inputEnabled(controller(true), false, "B")).toBe(true);
    expect(inputEnabled(controller(true), true, "A")).toBe(true);
    expect(inputEnabled(controller(true), true, "B")).toBe(false);
  });

  it("dims an input that is off and every input of a controller that is off", () => {
    expect(inputAvailable(controller(true), false, "A")).toBe(false);
    expect(inputAvailable(controller(true), false, "Grip")).toBe(true);
    expect(inputAvailable(controller(false), false, "Grip")).toBe(false);
    expect(inputAvailable(controller(false), true, "Grip")).toBe(true);
  });

  it("shows the Quorix deadzone while Quorix is on", () => {
    expect(deadzoneOf(controller(true), false)).toBe(0.29);
    expect(deadzoneOf(controller(true), true)).toBe(0.5);
  });

  it.each([[0.29, 29], [0.1, 10], [0.999, 99], [1, 100], [0, 0], [0.575, 57]])("a deadzone of %s reads %s %%", (deadzone, percent) => {
    expect(deadzonePercent(deadzone)).toBe(percent);
  });
});

describe("held inputs", () => {
  it.each([
    ["A", (g) => (g.button_a = "Pressed"), true],
    ["A", (g) => (g.button_a = "Touched"), false],
    ["Sys", (g) => (g.button_sys = "Pressed"), true],
    ["Trigger", (g) => (g.trigger.value = 0.99), false],
    ["Trigger", (g) => (g.trigger.value = 1), true],
    ["Grip", (g) => ((g.grip.value = 1), (g.grip.force = 0)), false],
    ["Grip", (g) => (g.grip.force = 0.01), true],
    ["Trackpad", (g) => (g.trackpad.button = "Pressed"), true],
  ] as const satisfies readonly [string, (g: ReturnType<typeof idleInputs>) => unknown, boolean][])(
    "%s after a change is held: %s",
    (input, change, held) => {
      const general = idleInputs();
      expect(inputHeld(general, input)).toBe(false);
      change(general);
      expect(inputHeld(general, input)).toBe(held);
    },
  );
});
