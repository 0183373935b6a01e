// Frame time of the live 3D hands: the real program with a simulated glove whose hands are
// calibrated and then follow the simulator's pose schedule, the Hand tab in headless Chromium
// (WebGL by SwiftShader, on the CPU). Every animation-frame callback of the page that drew is
// timed up to the end of the GPU work it queued (gl.finish), and the drawings' spacing is recorded.
// Usage: node frame_time.mjs <tessaron binary>   (DONGLE_SIM names the simulator; BENCH_SECONDS)
import { INSTALLED, walk } from "../../tests/frontend/e2e/support/session.mjs";
import { summary, timeFrames } from "../frames.mjs";

const SECONDS = Number(process.env.BENCH_SECONDS ?? 15);

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program, { init: timeFrames });
  const dongle = await t.plug(program);
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  await page.locator(".side .hand[data-side=Left]").getByText("80%").waitFor();
  await page.locator(".side .hand[data-side=Right]").getByText("80%").waitFor();
  await dongle.step({ action: "pose", hand: "both", pose: "straight" });
  await program.invoke("fennick2_calibrate", { id: dongle.serial, phase: "Straight", isLeftEnabled: true, isRightEnabled: true });
  await dongle.step({ action: "pose", hand: "both", pose: "schedule" });

  await page.evaluate(() => ((window.__frames.at.length = 0), (window.__frames.work.length = 0)));
  await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
  const { at, work, size, renderer } = await page.evaluate(() => {
    const canvas = document.querySelector(".view canvas");
    const gl = canvas.getContext("webgl2");
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    return { ...window.__frames, size: `${canvas.width}x${canvas.height}`, renderer: info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "unknown" };
  });
  if (at.length < 10) throw new Error(`only ${at.length} frames in ${SECONDS} s`);
  const spacing = at.slice(1).map((v, i) => v - at[i]);
  console.log(`live 3D hands, two hands moving, canvas ${size}, ${renderer}`);
  console.log(`  frames: ${at.length} in ${SECONDS} s (${(at.length / SECONDS).toFixed(1)} per second)`);
  console.log(`  frame spacing: ${summary(spacing)}`);
  console.log(`  frame work (pose, draw, GPU finish): ${summary(work)}`);
});
