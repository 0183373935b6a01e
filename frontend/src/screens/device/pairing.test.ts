import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PairingSession, type PairingOutcome } from "./pairing";

describe("pairing session", () => {
  let request: ReturnType<typeof vi.fn>;
  let outcomes: PairingOutcome[];
  const start = (limited: boolean) => new PairingSession(request, limited, (o) => outcomes.push(o));

  beforeEach(() => {
    vi.useFakeTimers();
    request = vi.fn(() => Promise.resolve(null));
    outcomes = [];
  });
  afterEach(() => vi.useRealTimers());

  it("asks every 500 ms, the first time 500 ms after the start", async () => {
    start(true);
    await vi.advanceTimersByTimeAsync(499);
    expect(request).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(request).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1000);
    expect(request).toHaveBeenCalledTimes(3);
  });

  it("succeeds once both hands are connected and stops asking", () => {
    const session = start(true);
    vi.advanceTimersByTime(10000);
    session.update(false);
    expect(outcomes).toEqual([]);
    session.update(true);
    session.update(true);
    const asked = request.mock.calls.length;
    vi.advanceTimersByTime(70000);
    expect(outcomes).toEqual(["Succeeded"]);
    expect(request).toHaveBeenCalledTimes(asked);
  });

  it("fails after 60 s when limited, and never when not", () => {
    const limited = start(true);
    const open = start(false);
    vi.advanceTimersByTime(59999);
    expect(outcomes).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(outcomes).toEqual(["Failed"]);
    expect(limited.outcome).toBe("Failed");
    vi.advanceTimersByTime(600000);
    expect(open.outcome).toBe("Pairing");
    limited.update(true);
    expect(outcomes).toEqual(["Failed"]);
    open.stop();
  });

  it("keeps asking when a request fails", async () => {
    request.mockImplementation(() => Promise.reject("not found"));
    const session = start(false);
    await vi.advanceTimersByTimeAsync(1500);
    expect(request).toHaveBeenCalledTimes(3);
    session.stop();
  });
});
