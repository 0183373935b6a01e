import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HandCalibrationRun, REFERENCE_MS, STRAIGHT_MS, type CalibrationCommands, type CalibrationStep } from "./handCalibration";

type Call = [string, ...unknown[]];

describe("hand calibration", () => {
  let calls: Call[];
  let rejecting: Set<string>;
  let steps: CalibrationStep[];
  const send = new Proxy({} as CalibrationCommands, {
    get: (_, name: string) => (...args: unknown[]) => {
      calls.push([name, ...args]);
      return rejecting.has(name) ? Promise.reject("refused") : Promise.resolve(null);
    },
  });
  const start = (hands: { left: boolean; right: boolean }, quick = false) => {
    const run = new HandCalibrationRun(send, hands, quick, (s) => steps.push(s));
    run.begin();
    return run;
  };
  const last = () => steps[steps.length - 1];
  const callsNamed = (name: string) => calls.filter((c) => c[0] === name);

  beforeEach(() => {
    vi.useFakeTimers();
    calls = [];
    rejecting = new Set();
    steps = [];
  });
  afterEach(() => vi.useRealTimers());

  it("runs from the straight pose through the references to each hand's model choice, left first", async () => {
    const run = start({ left: true, right: true });
    expect(calls).toEqual([["startSelection", true], ["startSelection", false]]);
    await vi.advanceTimersByTimeAsync(STRAIGHT_MS);
    expect(last()).toMatchObject({ kind: "Straight", fading: true });
    expect(callsNamed("calibrate")).toEqual([]);
    await vi.advanceTimersByTimeAsync(250);
    expect(callsNamed("calibrate")).toEqual([["calibrate", "Straight", true, true]]);
    expect(last()).toEqual({ kind: "Range" });
    // The range step waits for "Next" however long it takes.
    await vi.advanceTimersByTimeAsync(60000);
    expect(last()).toEqual({ kind: "Range" });
    run.endRange();
    expect(callsNamed("calibrate")[1]).toEqual(["calibrate", "Ended", true, true]);
    for (let pose = 0; pose < 4; pose++) {
      expect(last()).toMatchObject({ kind: "Reference", index: pose });
      await vi.advanceTimersByTimeAsync(REFERENCE_MS);
      expect(callsNamed("recordPose").slice(-2)).toEqual([["recordPose", true, pose], ["recordPose", false, pose]]);
    }
    expect(callsNamed("endSelection")).toEqual([["endSelection", true], ["endSelection", false]]);
    expect(last()).toEqual({ kind: "Selection", isLeft: true });
    run.choose(7);
    expect(last()).toEqual({ kind: "Selection", isLeft: false });
    run.choose(2);
    expect(callsNamed("selectModel")).toEqual([["selectModel", true, 7], ["selectModel", false, 2]]);
    expect(last()).toEqual({ kind: "Finished", failed: false, unchosen: [] });
  });

  it("halves every timed step in quick mode and calibrates and selects only the chosen hand", async () => {
    const run = start({ left: false, right: true }, true);
    await vi.advanceTimersByTimeAsync(STRAIGHT_MS / 2 + 250);
    expect(callsNamed("calibrate")).toEqual([["calibrate", "Straight", false, true]]);
    run.endRange();
    await vi.advanceTimersByTimeAsync(REFERENCE_MS / 2 - 40);
    expect(callsNamed("recordPose")).toEqual([]);
    await vi.advanceTimersByTimeAsync(40 + (3 * REFERENCE_MS) / 2);
    expect(callsNamed("recordPose")).toEqual([0, 1, 2, 3].map((i) => ["recordPose", false, i]));
    expect(last()).toEqual({ kind: "Selection", isLeft: false });
  });

  it("can leave the scoring wait: the hand's selection is cancelled, the run goes on and ends not complete", async () => {
    const run = start({ left: true, right: true });
    await vi.advanceTimersByTimeAsync(STRAIGHT_MS + 250);
    run.endRange();
    await vi.advanceTimersByTimeAsync(4 * REFERENCE_MS);
    run.skipSelection();
    expect(callsNamed("cancelSelection")).toEqual([["cancelSelection", true]]);
    expect(last()).toEqual({ kind: "Selection", isLeft: false });
    run.choose(1);
    expect(last()).toEqual({ kind: "Finished", failed: false, unchosen: [true] });
  });

  it("says the calibration failed when the glove refused a step, even one answered late", async () => {
    rejecting.add("recordPose");
    const run = start({ left: true, right: false });
    await vi.advanceTimersByTimeAsync(STRAIGHT_MS + 250);
    run.endRange();
    await vi.advanceTimersByTimeAsync(4 * REFERENCE_MS);
    run.choose(0);
    expect(last()).toEqual({ kind: "Finished", failed: true, unchosen: [] });

    steps = [];
    rejecting = new Set(["selectModel"]);
    const late = start({ left: true, right: false });
    await vi.advanceTimersByTimeAsync(STRAIGHT_MS + 250);
    late.endRange();
    await vi.advanceTimersByTimeAsync(4 * REFERENCE_MS);
    late.choose(0);
    await vi.advanceTimersByTimeAsync(0);
    expect(steps.slice(-2)).toEqual([
      { kind: "Finished", failed: false, unchosen: [] },
      { kind: "Finished", failed: true, unchosen: [] },
    ]);
  });

  it("sends nothing more once stopped", async () => {
    const run = start({ left: true, right: true });
    run.stop();
    await vi.advanceTimersByTimeAsync(60000);
    expect(calls).toEqual([["startSelection", true], ["startSelection", false]]);
  });
});
