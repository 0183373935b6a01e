import { describe, expect, it } from "vitest";
import { fingerCalibrationResult, fingersOf, type CalibratedHand } from "./fingerCalibrationResult";

const hand = (completed: number, refused: number[] = [], connection: CalibratedHand["device"]["connection"] = "Connected"): CalibratedHand => ({
  device: { connection },
  finger_calibration: { completed, refused_sensors: refused },
});
const before = { left: 3, right: 0 };

describe("the finger calibration's result", () => {
  it.each([
    ["both hands taken", { left: true, right: true }, { left: hand(4), right: hand(1) }, { complete: true }],
    ["an unchosen hand is not waited for", { left: true, right: false }, { left: hand(4), right: hand(0) }, { complete: true }],
    ["a chosen hand still to be captured", { left: true, right: true }, { left: hand(4), right: hand(0) }, null],
    [
      "a refused hand names its fingers",
      { left: true, right: true },
      { left: hand(4, [0, 1, 8]), right: hand(1) },
      { complete: false, stepRefused: false, hands: [{ side: "left", kind: "Refused", fingers: ["thumb", "little"] }] },
    ],
    [
      "a hand gone before its capture",
      { left: true, right: true },
      { left: hand(4), right: hand(0, [], "NotConnected") },
      { complete: false, stepRefused: false, hands: [{ side: "right", kind: "NotConnected" }] },
    ],
    [
      "a hand that was captured and then went counts as captured",
      { left: true, right: false },
      { left: hand(4, [], "NotConnected"), right: hand(0) },
      { complete: true },
    ],
  ])("%s", (_name, chosen, hands, expected) => {
    expect(fingerCalibrationResult(chosen, before, hands)).toEqual(expected);
  });

  it("names each finger once, thumb first", () => {
    expect(fingersOf([0, 1, 2, 3, 4, 5, 6, 7, 8, 9])).toEqual(["thumb", "index", "middle", "ring", "little"]);
    expect(fingersOf([7, 6])).toEqual(["index"]);
  });
});
