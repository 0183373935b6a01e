import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FingerCalibrationRun, type CalibrationTarget, type CalibrationView } from "./fingerCalibration";
import { NEXT_STEP_MS } from "../device/timedCalibration";
import { CALIBRATING_MS, POSE_MS } from "../device/timedStep";

const STEP_MS = POSE_MS + CALIBRATING_MS;

function walk(target: CalibrationTarget, rejecting: string[] = []) {
  const sent: string[] = [];
  const views: CalibrationView[] = [];
  let finished = 0;
  const command = (name: string) => {
    sent.push(name);
    return rejecting.includes(name) ? Promise.reject(new Error("refused")) : Promise.resolve(null);
  };
  const run = new FingerCalibrationRun(
    {
      disable: () => command("disable"),
      enable: () => command("enable"),
      calibrate: (phase, l, r) => command(`calibrate ${phase} ${l} ${r}`),
      wristState: (phase) => command(`wrist ${phase}`),
      wristCalibrate: () => command("wrist calibrate"),
    },
    target,
    { left: true, right: false },
    (v) => views.push(v),
    () => finished++,
  );
  return { run, sent, view: () => views[views.length - 1], finished: () => finished };
}

describe("the first-generation hand calibration", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("takes the bend pose, then the straight one, for the chosen hands", async () => {
    const w = walk("Finger");
    await w.run.start();
    expect(w.sent).toEqual(["disable"]);
    expect(w.view().step).toBe("Bend");
    await vi.advanceTimersByTimeAsync(STEP_MS + 10);
    expect(w.sent).toEqual(["disable", "calibrate Bend true false"]);
    await vi.advanceTimersByTimeAsync(NEXT_STEP_MS);
    expect(w.view().step).toBe("Straight");
    await vi.advanceTimersByTimeAsync(STEP_MS + 10);
    expect(w.sent).toEqual(["disable", "calibrate Bend true false", "calibrate Straight true false"]);
    expect(w.finished()).toBe(0);
    await vi.advanceTimersByTimeAsync(NEXT_STEP_MS);
    expect(w.sent.at(-1)).toBe("enable");
    expect(w.finished()).toBe(1);
    w.run.end();
    expect(w.sent.filter((s) => s === "enable")).toHaveLength(1);
  });

  it("puts the wrist into calibration, then calibrates it at the end of its one step", async () => {
    const w = walk("Wrist");
    await w.run.start();
    expect(w.sent).toEqual(["disable", "wrist Calibrating"]);
    expect(w.view().step).toBe("Wrist");
    await vi.advanceTimersByTimeAsync(STEP_MS + 10 + NEXT_STEP_MS);
    expect(w.sent).toEqual(["disable", "wrist Calibrating", "wrist calibrate", "enable"]);
    expect(w.finished()).toBe(1);
  });

  it("closed part-way, switches the controller on once and sends no more steps", async () => {
    const w = walk("Finger");
    await w.run.start();
    await vi.advanceTimersByTimeAsync(POSE_MS / 2);
    w.run.end();
    w.run.end();
    await vi.advanceTimersByTimeAsync(STEP_MS * 3);
    expect(w.sent).toEqual(["disable", "enable"]);
    expect(w.finished()).toBe(0);
  });

  it("closed before it started, leaves the controller alone", () => {
    const w = walk("Finger");
    w.run.end();
    expect(w.sent).toEqual([]);
  });

  it("a rejected step stays on screen as failed, and closing still switches the controller on once", async () => {
    const w = walk("Finger", ["calibrate Bend true false"]);
    await w.run.start();
    await vi.advanceTimersByTimeAsync(STEP_MS + 10 + NEXT_STEP_MS * 2);
    expect(w.view()).toMatchObject({ step: "Bend", failed: true });
    expect(w.sent).toEqual(["disable", "calibrate Bend true false"]);
    w.run.end();
    expect(w.sent).toEqual(["disable", "calibrate Bend true false", "enable"]);
    expect(w.finished()).toBe(0);
  });

  it("a controller that cannot be switched off shows the failure and starts no step", async () => {
    const w = walk("Wrist", ["disable"]);
    await w.run.start();
    await vi.advanceTimersByTimeAsync(STEP_MS * 2);
    expect(w.view()).toMatchObject({ step: "Wrist", failed: true });
    expect(w.sent).toEqual(["disable"]);
  });
});
