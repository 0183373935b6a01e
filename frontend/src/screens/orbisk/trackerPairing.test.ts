import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TrackerPairing, type TrackerPairingView } from "./trackerPairing";

describe("tracker pairing", () => {
  let answers: (boolean | null | "refused")[];
  let request: ReturnType<typeof vi.fn>;
  let views: TrackerPairingView[];
  let pairing: TrackerPairing;
  const last = () => views[views.length - 1];

  beforeEach(() => {
    vi.useFakeTimers();
    answers = [];
    request = vi.fn(() => {
      const answer = answers.length ? answers.shift() : true;
      return answer === "refused" ? Promise.reject("no kit") : Promise.resolve(answer);
    });
    views = [];
    pairing = new TrackerPairing(request, (v) => views.push(v));
  });
  afterEach(() => {
    pairing.stop();
    vi.useRealTimers();
  });

  it("asks every 500 ms while on, and not at all once stopped", async () => {
    pairing.toggle();
    expect(last()).toEqual({ on: true, full: false });
    await vi.advanceTimersByTimeAsync(499);
    expect(request).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1001);
    expect(request).toHaveBeenCalledTimes(3);
    pairing.toggle();
    expect(last()).toEqual({ on: false, full: false });
    await vi.advanceTimersByTimeAsync(5000);
    expect(request).toHaveBeenCalledTimes(3);
  });

  it.each([false, null, "refused"] as const)("stops with the slots full on an answer of %s", async (answer) => {
    answers = [true, answer];
    pairing.toggle();
    await vi.advanceTimersByTimeAsync(500);
    expect(last()).toEqual({ on: true, full: false });
    await vi.advanceTimersByTimeAsync(500);
    expect(last()).toEqual({ on: false, full: true });
    await vi.advanceTimersByTimeAsync(5000);
    expect(request).toHaveBeenCalledTimes(2);
  });

  it("starts again without the error, and ignores an answer of the session before", async () => {
    let answerLate: (taken: boolean) => void = () => {};
    request.mockImplementationOnce(() => new Promise((resolve) => (answerLate = resolve)));
    pairing.toggle();
    await vi.advanceTimersByTimeAsync(500);
    pairing.toggle();
    pairing.toggle();
    answerLate(false);
    await vi.advanceTimersByTimeAsync(0);
    expect(last()).toEqual({ on: true, full: false });
    answers = [false];
    await vi.advanceTimersByTimeAsync(500);
    expect(last()).toEqual({ on: false, full: true });
    pairing.toggle();
    expect(last()).toEqual({ on: true, full: false });
  });
});
