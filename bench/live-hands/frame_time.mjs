// Frame time of the live 3D hands: the real program with a simulated glove whose hands are
// calibrated and then follow the simulator's pose schedule, the Hand tab in headless Chromium
// (WebGL by SwiftShader, on the CPU). Every animation-frame callback of the page that drew is
// timed up to the end of the GPU work it queued (gl.finish), and the drawings' spacing is recorded.
// Usage: node frame_time.mjs <tessaron binary>   (DONGLE_SIM names the simulator; BENCH_SECONDS)
import { INSTALLED, walk } from "../../tests/frontend/e2e/support/session.mjs";
import { reportFrames, timeFrames } from "../frames.mjs";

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

  await reportFrames(page, SECONDS, "live 3D hands, two hands moving", "pose, draw, GPU finish");
});
