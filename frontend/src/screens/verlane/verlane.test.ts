import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sheetCalibrationSteps } from "./sheetCalibration";
import { ForcedFirmwareUpdate } from "./forcedFirmware";
import { TimedCalibration } from "../device/timedCalibration";

describe("sheet calibration", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    [{ left: true, right: true }],
    [{ left: false, right: true }],
  ])("sends Straight, then Bend, for the hands chosen (%o), then ends", async (chosen) => {
    const calibrate = vi.fn(() => Promise.resolve(null));
    let finished = false;
    new TimedCalibration(sheetCalibrationSteps(calibrate, chosen), () => {}, () => (finished = true)).start();
    await vi.advanceTimersByTimeAsync(4000);
    expect(calibrate.mock.calls).toEqual([["Straight", chosen.left, chosen.right]]);
    await vi.advanceTimersByTimeAsync(5000);
    expect(calibrate.mock.calls).toEqual([
      ["Straight", chosen.left, chosen.right],
      ["Bend", chosen.left, chosen.right],
    ]);
    expect(finished).toBe(true);
  });
});

describe("forced firmware update of the sheet", () => {
  const v = (major: number, minor: number) => ({ major, minor });

  it.each([
    ["the dongle", { dongle: v(1, 0), left: v(2, 1), right: null }, true],
    ["the left hand", { dongle: v(2, 1), left: v(1, 0), right: v(2, 1) }, true],
    ["the right hand", { dongle: null, left: null, right: v(1, 0) }, true],
    ["no unit", { dongle: v(1, 1), left: v(0, 1), right: v(10, 0) }, false],
    ["nothing known", { dongle: null, left: null, right: null }, false],
  ])("opens when %s reports 1.0", (_, versions, due) => {
    expect(new ForcedFirmwareUpdate().due(versions)).toBe(due);
  });

  it("opens once per visit", () => {
    const forced = new ForcedFirmwareUpdate();
    const first = { dongle: v(1, 0), left: null, right: null };
    expect(forced.due(first)).toBe(true);
    expect(forced.due(first)).toBe(false);
    expect(forced.due({ ...first, left: v(1, 0) })).toBe(false);
    expect(new ForcedFirmwareUpdate().due(first)).toBe(true);
  });
});
