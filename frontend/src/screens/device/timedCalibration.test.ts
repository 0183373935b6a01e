import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TimedCalibration, type TimedCalibrationView } from "./timedCalibration";

describe("timed calibration", () => {
  let sent: string[];
  let views: TimedCalibrationView<"A" | "B">[];
  let finished: number;
  let refuse: Set<string>;
  const send = (id: string) => () => {
    sent.push(id);
    return refuse.has(id) ? Promise.reject("refused") : Promise.resolve(null);
  };
  const start = () => {
    const run = new TimedCalibration([{ id: "A", send: send("A") }, { id: "B", send: send("B") }], (v) => views.push(v), () => finished++);
    run.start();
    return run;
  };
  const last = () => views[views.length - 1];

  beforeEach(() => {
    vi.useFakeTimers();
    sent = [];
    views = [];
    finished = 0;
    refuse = new Set();
  });
  afterEach(() => vi.useRealTimers());

  it("sends each step's command when its gauge is full, the next step 500 ms later, then finishes", async () => {
    start();
    expect(last()).toEqual({ step: "A", gauge: { calibrating: false, fill: 0 }, failed: false });
    await vi.advanceTimersByTimeAsync(3990);
    expect(sent).toEqual([]);
    await vi.advanceTimersByTimeAsync(10);
    expect(sent).toEqual(["A"]);
    await vi.advanceTimersByTimeAsync(499);
    expect(last().step).toBe("A");
    await vi.advanceTimersByTimeAsync(1);
    expect(last().step).toBe("B");
    await vi.advanceTimersByTimeAsync(4000);
    expect(sent).toEqual(["A", "B"]);
    expect(finished).toBe(0);
    await vi.advanceTimersByTimeAsync(500);
    expect(finished).toBe(1);
  });

  it("stays on a step whose command is refused, marked failed", async () => {
    refuse.add("A");
    start();
    await vi.advanceTimersByTimeAsync(10000);
    expect(sent).toEqual(["A"]);
    expect(last()).toMatchObject({ step: "A", failed: true, gauge: { fill: 1 } });
    expect(finished).toBe(0);
  });

  it("sends nothing more once stopped part-way", async () => {
    const run = start();
    await vi.advanceTimersByTimeAsync(4200);
    run.stop();
    await vi.advanceTimersByTimeAsync(20000);
    expect(sent).toEqual(["A"]);
    expect(last().step).toBe("A");
    expect(finished).toBe(0);
  });
});
