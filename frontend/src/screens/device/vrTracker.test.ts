import { describe, expect, it } from "vitest";
import { FineAdjustment, GripConfirm } from "./vrTracker";

describe("fine adjustment", () => {
  it("sends each step on its own axis and undoes them all at once on reset", () => {
    const fine = new FineAdjustment();
    expect(fine.step("x", 1)).toEqual({ x: 0.005, y: 0, z: 0 });
    expect(fine.step("x", 1)).toEqual({ x: 0.005, y: 0, z: 0 });
    expect(fine.step("z", -1)).toEqual({ x: 0, y: 0, z: -0.005 });
    expect(fine.reset()).toEqual({ x: -0.01, y: 0, z: 0.005 });
    expect(fine.reset()).toEqual({ x: 0, y: 0, z: 0 });
  });

  it("undoes many opposite steps exactly, with no rounding left over", () => {
    const fine = new FineAdjustment();
    for (let i = 0; i < 7; i++) fine.step("y", 1);
    for (let i = 0; i < 10; i++) fine.step("y", -1);
    expect(fine.reset()).toEqual({ x: 0, y: 0.015, z: 0 });
  });
});

describe("grip confirm", () => {
  // The other hand's holding flag, frame by frame, and whether the step was confirmed.
  const cases: [string, boolean[], number][] = [
    ["a grip after letting go confirms", [false, true], 1],
    ["a hand already holding when the step began must let go first", [true, true], 0],
    ["a hand holding at the start that lets go and grips again confirms", [true, false, true], 1],
    ["a second grip does not confirm again", [false, true, false, true], 1],
  ];
  it.each(cases)("%s", (_, frames, expected) => {
    let confirmed = 0;
    const grip = new GripConfirm(() => confirmed++);
    for (const holding of frames) grip.update(holding);
    expect(confirmed).toBe(expected);
  });
});
