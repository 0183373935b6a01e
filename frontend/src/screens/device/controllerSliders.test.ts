import { describe, expect, it } from "vitest";
import { deadzoneScale, gestureScale, joystickDot, positionOf, sensitivityScale, settingOf, weightScale } from "./controllerSliders";

describe("adjustment sliders", () => {
  it.each([
    ["sensitivity low", sensitivityScale, "0", 0.9],
    ["sensitivity high", sensitivityScale, "1", 0.3],
    ["sensitivity between", sensitivityScale, "0.35", 0.69],
    ["weight at the finger base", weightScale, "0", 1],
    ["weight towards the tip", weightScale, "0.75", 0.25],
    ["gesture low", gestureScale, "0", 0.1],
    ["gesture high", gestureScale, "1", 0.5],
    ["gesture between", gestureScale, "0.45", 0.28],
  ] as const)("%s sends %s", (_, scale, value, setting) => {
    expect(settingOf(scale, value)).toBe(setting);
  });

  it.each(["", " ", "abc", "NaN", "Infinity", "-0.05", "1.05"])("a slider value %j sends nothing", (value) => {
    expect(settingOf(sensitivityScale, value)).toBeNull();
  });

  it("the deadzone keeps its own range", () => {
    expect(settingOf(deadzoneScale, "0.25", { min: 0.1, max: 1 })).toBe(0.25);
    expect(settingOf(deadzoneScale, "0.05", { min: 0.1, max: 1 })).toBeNull();
  });

  it.each([
    [sensitivityScale, 0.69, 0.05, 0.35],
    [sensitivityScale, 0.5, 0.05, 0.65],
    [sensitivityScale, 0.95, 0.05, 0],
    [sensitivityScale, 0.1, 0.05, 1],
    [weightScale, 0.4, 0.05, 0.6],
    [gestureScale, 0.2, 0.05, 0.25],
  ])("a stored setting is shown on the slider's steps", (scale, setting, step, position) => {
    expect(positionOf(scale, setting, step)).toBe(position);
  });

  it("a position sent and read back stays where it was", () => {
    for (const scale of [sensitivityScale, weightScale, gestureScale]) {
      for (let i = 0; i <= 20; i++) {
        const position = i / 20;
        expect(positionOf(scale, settingOf(scale, String(position))!, 0.05)).toBeCloseTo(position, 9);
      }
    }
  });
});

describe("the joystick dot", () => {
  it.each([
    [0, 0, 50, 50],
    [1, 0, 90, 50],
    [0, 1, 50, 10],
    [-1, 0, 10, 50],
    [0, -0.5, 50, 70],
    [3, 4, 50 + 40 * 0.6, 50 - 40 * 0.8],
  ])("stick (%s, %s) sits at %s %% / %s %%", (x, y, left, top) => {
    const dot = joystickDot(x, y);
    expect(dot.left).toBeCloseTo(left, 9);
    expect(dot.top).toBeCloseTo(top, 9);
  });
});
