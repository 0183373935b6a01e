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
function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `mean ${ms(values.reduce((a, b) => a + b, 0) / values.length)}, median ${ms(at(0.5))}, 95th ${ms(at(0.95))}, max ${ms(sorted.at(-1))}`;
}

// Times the view's drawn frames for `seconds` from now and prints their spacing and work,
// headed by `what` and the canvas and renderer they were drawn on.
export async function reportFrames(page, seconds, what, work) {
  await page.evaluate(() => ((window.__frames.at.length = 0), (window.__frames.work.length = 0)));
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const frames = await page.evaluate(() => {
    const canvas = document.querySelector(".view canvas");
    const gl = canvas.getContext("webgl2");
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    return { ...window.__frames, size: `${canvas.width}x${canvas.height}`, renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown" };
  });
  const { at } = frames;
  if (at.length < 10) throw new Error(`only ${at.length} frames in ${seconds} s`);
  const spacing = at.slice(1).map((v, i) => v - at[i]);
  console.log(`${what}, canvas ${frames.size}, ${frames.renderer}`);
  console.log(`  frames: ${at.length} in ${seconds} s (${(at.length / seconds).toFixed(1)} per second)`);
  console.log(`  frame spacing: ${summary(spacing)}`);
  console.log(`  frame work (${work}): ${summary(frames.work)}`);
}
