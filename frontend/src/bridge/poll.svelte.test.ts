import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flushSync } from "svelte";
import { pollCommand, pollWhileMounted } from "./poll.svelte";

// A command whose answers the test gives, one pending call at a time.
function command() {
  const pending: (() => void)[] = [];
  const fail: (() => void)[] = [];
  const ask = vi.fn(
    () =>
      new Promise<null>((resolve, reject) => {
        pending.push(() => resolve(null));
        fail.push(() => reject(new Error("refused")));
      }),
  );
  return {
    ask,
    answer: async () => {
      fail.shift();
      pending.shift()!();
      await vi.advanceTimersByTimeAsync(0);
    },
    refuse: async () => {
      pending.shift();
      fail.shift()!();
      await vi.advanceTimersByTimeAsync(0);
    },
  };
}

describe("pollCommand", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    { now: false, at: [0, 0, 1, 1, 2] },
    { now: true, at: [1, 1, 2, 2, 3] },
  ])("asks each period, and at once when now is $now", async ({ now, at }) => {
    const ask = vi.fn(() => Promise.resolve(null));
    const stop = pollCommand(ask, 100, { now });
    const calls = [ask.mock.calls.length];
    for (const step of [99, 1, 99, 1]) {
      await vi.advanceTimersByTimeAsync(step);
      calls.push(ask.mock.calls.length);
    }
    expect(calls).toEqual(at);
    stop();
  });

  it("never asks while a call waits for its answer", async () => {
    const c = command();
    const stop = pollCommand(c.ask, 100);
    await vi.advanceTimersByTimeAsync(100);
    expect(c.ask).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(500);
    expect(c.ask).toHaveBeenCalledTimes(1);
    await c.answer();
    expect(c.ask).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(100);
    expect(c.ask).toHaveBeenCalledTimes(2);
    stop();
  });

  it("asks again after a refusal", async () => {
    const c = command();
    const stop = pollCommand(c.ask, 100, { now: true });
    await c.refuse();
    await vi.advanceTimersByTimeAsync(100);
    expect(c.ask).toHaveBeenCalledTimes(2);
    stop();
  });

  it("stops asking when stopped, even with a call waiting", async () => {
    const c = command();
    const stop = pollCommand(c.ask, 100, { now: true });
    stop();
    await c.answer();
    await vi.advanceTimersByTimeAsync(1000);
    expect(c.ask).toHaveBeenCalledTimes(1);
  });
});

describe("pollWhileMounted", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("asks while its owner lives, with what the ask reads at each call", async () => {
    const ids: string[] = [];
    let id = $state("A");
    const destroy = $effect.root(() => {
      pollWhileMounted(() => (ids.push(id), Promise.resolve(null)), 100, { now: true });
    });
    flushSync();
    expect(ids).toEqual(["A"]);
    id = "B";
    flushSync();
    expect(ids).toEqual(["A"]); // a new id waits for the next period, it restarts nothing
    await vi.advanceTimersByTimeAsync(100);
    expect(ids).toEqual(["A", "B"]);
    destroy();
    await vi.advanceTimersByTimeAsync(1000);
    expect(ids).toEqual(["A", "B"]);
  });
});
