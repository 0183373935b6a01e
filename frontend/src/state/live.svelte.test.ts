import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { flushSync } from "svelte";
import { followDevice } from "./live.svelte";

function setHidden(hidden: boolean) {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
  document.dispatchEvent(new Event("visibilitychange"));
}

interface Glove {
  pose: number[];
  battery: number;
}

// A screen following a source whose messages the test sets; counts the reads.
function follow(first: Glove) {
  let message = first;
  let reads = 0;
  let live!: { readonly value: Glove };
  const stop = $effect.root(() => {
    live = followDevice(() => (reads++, message), { pose: [], battery: 0 });
  });
  flushSync();
  return {
    live,
    stop,
    reads: () => reads,
    send: (next: Glove) => (message = next),
  };
}

describe("followDevice", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    setHidden(false);
  });
  afterEach(() => {
    vi.useRealTimers();
    setHidden(false);
  });

  it("copies the state at once and then at most 30 times a second", () => {
    const screen = follow({ pose: [1], battery: 80 });
    expect(screen.live.value).toEqual({ pose: [1], battery: 80 });
    const before = screen.reads();
    vi.advanceTimersByTime(1000);
    expect(screen.reads() - before).toBe(30);
    screen.stop();
  });

  it("keeps the parts of the previous copy that did not change", () => {
    const screen = follow({ pose: [1, 2], battery: 80 });
    const pose = screen.live.value.pose;
    screen.send({ pose: [1, 2], battery: 79 });
    vi.advanceTimersByTime(1000 / 30);
    expect(screen.live.value.battery).toBe(79);
    expect(screen.live.value.pose).toBe(pose);
    screen.stop();
  });

  it("reads nothing while the page is hidden and catches up once it is shown", () => {
    const screen = follow({ pose: [1], battery: 80 });
    setHidden(true);
    const before = screen.reads();
    screen.send({ pose: [2], battery: 70 });
    vi.advanceTimersByTime(5000);
    expect(screen.reads()).toBe(before);
    expect(screen.live.value.battery).toBe(80);
    setHidden(false);
    expect(screen.live.value).toEqual({ pose: [2], battery: 70 });
    screen.stop();
  });

  it("stops reading with its component", () => {
    const screen = follow({ pose: [1], battery: 80 });
    screen.stop();
    const before = screen.reads();
    vi.advanceTimersByTime(1000);
    setHidden(true);
    setHidden(false);
    expect(screen.reads()).toBe(before);
  });
});
