// Frame time of the tracker kit's 3D view: the real program serves the page, a stand-in for the
// device-state server moves the kit's trackers round the camera 60 times a second, and the
// "Main" tab draws them in headless Chromium (WebGL by SwiftShader, on the CPU); the drawn
// frames are timed as in the live-hands benchmark (../frames.mjs).
// Usage: node frame_time.mjs <tessaron binary>   (BENCH_SECONDS)
import { INSTALLED, walk } from "../../tests/frontend/e2e/support/session.mjs";
import { fakeDeviceState } from "../../tests/frontend/e2e/support/fake-device-state.mjs";
import { kit, kitState } from "../../tests/frontend/e2e/support/tracker-kit.mjs";
import { reportFrames, timeFrames } from "../frames.mjs";

const SECONDS = Number(process.env.BENCH_SECONDS ?? 15);

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program, { init: [fakeDeviceState, kitState(kit)] });
  await page.addInitScript(timeFrames);
  await page.reload();
  await page.getByRole("tab", { name: "Main" }).click();
  await page.locator(".view[data-trackers='2'] canvas").waitFor();

  await page.evaluate((shown) => {
    const start = shown.selected_device_state.Orbisk;
    const begun = performance.now();
    setInterval(() => {
      const turn = (performance.now() - begun) / 1000;
      const trackers = start.trackers.map((tracker, i) => {
        const a = turn + (i * Math.PI) / 2;
        return { ...tracker, pose: { ...tracker.pose, position: { x: 2 * Math.cos(a), y: 1 + 0.5 * Math.sin(3 * a), z: 2 * Math.sin(a) } } };
      });
      window.__showState({ ...shown, selected_device_state: { Orbisk: { ...start, trackers } } });
    }, 1000 / 60);
  }, kitState(kit));
  await reportFrames(page, SECONDS, `tracker kit 3D view, ${kit.cameras.length} camera and ${kit.trackers.length} trackers moving`, "state, draw, GPU finish");
});
