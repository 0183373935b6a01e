// Timing the drawn frames of a page's 3D view (".view canvas") for the frame-time benchmarks:
// every animation-frame callback that drew is timed up to the end of the GPU work it queued
// (gl.finish), and the drawings' times are kept in window.__frames.

// In the page, before its own script.
export function timeFrames() {
  const request = window.requestAnimationFrame.bind(window);
  const frames = (window.__frames = { at: [], work: [] });
  // Only the frames that drew count (three.js clears the canvas once a drawing): the view
  // waits out some animation frames between drawings.
  let draws = 0;
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...args) {
    draws += 1;
    return clear.apply(this, args);
  };
  window.requestAnimationFrame = (callback) =>
    request((at) => {
      const start = performance.now();
      const before = draws;
      callback(at);
      if (draws === before) return;
      document.querySelector(".view canvas")?.getContext("webgl2")?.finish();
      frames.work.push(performance.now() - start);
      frames.at.push(at);
    });
}

const ms = (v) => `${v.toFixed(2)} ms`;
export function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `mean ${ms(values.reduce((a, b) => a + b, 0) / values.length)}, median ${ms(at(0.5))}, 95th ${ms(at(0.95))}, max ${ms(sorted.at(-1))}`;
}
