import { describe, expect, it } from "vitest";
import { DrawPacer, type FrameSource } from "./drawPacer";

// Animation frames run by hand, on a display of the given rate.
function display(hz: number) {
  let waiting: ((at: number) => void) | null = null;
  let frame = 0;
  const source: FrameSource = {
    request(callback) {
      waiting = callback;
      return 1;
    },
    cancel() {
      waiting = null;
    },
  };
  return {
    source,
    /** Runs the next frame of the display; false if nothing had asked for one. */
    next() {
      const callback = waiting;
      waiting = null;
      const at = (frame++ * 1000) / hz;
      callback?.(at);
      return callback !== null;
    },
  };
}

function paced(hz: number) {
  const screen = display(hz);
  let draws = 0;
  const pacer = new DrawPacer(() => draws++, screen.source);
  return { screen, pacer, draws: () => draws };
}

describe("draw pacer", () => {
  it("draws nothing and asks for no frame while nothing changes", () => {
    const { screen, draws } = paced(60);
    for (let i = 0; i < 60; i++) expect(screen.next()).toBe(false);
    expect(draws()).toBe(0);
  });

  it("draws the changes made between two frames once", () => {
    const { screen, pacer, draws } = paced(60);
    for (let i = 0; i < 5; i++) pacer.request();
    screen.next();
    expect(draws()).toBe(1);
    expect(screen.next()).toBe(false);
  });

  it.each([
    [60, 30],
    [144, 29],
    [30, 30],
  ])("with a change before every frame of a %i Hz display draws %i times a second", (hz, expected) => {
    const { screen, pacer, draws } = paced(hz);
    for (let i = 0; i < hz; i++) {
      pacer.request();
      screen.next();
    }
    expect(draws()).toBe(expected);
  });

  it("draws a change that comes too soon after a drawing in the first frame allowed", () => {
    const { screen, pacer, draws } = paced(60);
    pacer.request();
    screen.next(); // drawn at 0 ms
    pacer.request();
    screen.next(); // 16.7 ms: too soon, waits
    expect(draws()).toBe(1);
    screen.next(); // 33.3 ms
    expect(draws()).toBe(2);
    expect(screen.next()).toBe(false);
  });

  it("draws nothing once stopped", () => {
    const { screen, pacer, draws } = paced(60);
    pacer.request();
    pacer.stop();
    expect(screen.next()).toBe(false);
    expect(draws()).toBe(0);
  });
});
