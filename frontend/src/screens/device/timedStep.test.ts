import { afterEach, describe, expect, it, vi } from "vitest";
import { CALIBRATING_MS, POSE_MS, gaugeAt, runTimedStep } from "./timedStep";

describe("timed calibration step", () => {
  afterEach(() => vi.useRealTimers());

  it.each([
    [0, false, 0],
    [POSE_MS / 2, false, 1 - 0.5 ** 3],
    [POSE_MS, true, 0],
    [POSE_MS + CALIBRATING_MS / 2, true, 1 - 0.5 ** 4],
    [POSE_MS + CALIBRATING_MS * 2, true, 1],
  ])("at %i ms: calibrating %s, filled %f", (elapsed, calibrating, fill) => {
    const frame = gaugeAt(elapsed);
    expect(frame.calibrating).toBe(calibrating);
    expect(frame.fill).toBeCloseTo(fill);
  });

  it("ends once, after both gauges", () => {
    vi.useFakeTimers();
    const done = vi.fn();
    runTimedStep(() => {}, done);
    vi.advanceTimersByTime(POSE_MS + CALIBRATING_MS - 10);
    expect(done).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(done).toHaveBeenCalledTimes(1);
  });
});
