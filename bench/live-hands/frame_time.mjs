// Frame time of the live 3D hands: the real program with a simulated glove whose hands are
// calibrated and then follow the simulator's pose schedule, the Hand tab in headless Chromium
// (WebGL by SwiftShader, on the CPU). Every animation-frame callback of the page that drew is
// timed up to the end of the GPU work it queued (gl.finish), and the drawings' spacing is recorded.
// Usage: node frame_time.mjs <tessaron binary>   (DONGLE_SIM names the simulator; BENCH_SECONDS;
// BENCH_FAMILY: the glove family, "fennick2" when unset, or "fennick")
import { INSTALLED, waitFor, walk } from "../../tests/frontend/e2e/support/session.mjs";
import { families } from "../../tests/frontend/e2e/support/families.mjs";
import { reportFrames, timeFrames } from "../frames.mjs";

const SECONDS = Number(process.env.BENCH_SECONDS ?? 15);
const NAME = process.env.BENCH_FAMILY ?? "fennick2";
const ATTEMPTS = 20;

// The first generation's capture takes the newest filtered frame on the device's next
// cycle: that frame may still be on its way to a pose the simulator was just given, and a
// phase asked for before that cycle replaces the one pending. A straight capture is saved
// (with the bent pose), which shows what was taken: the phases are asked for again until
// the saved poses of both hands satisfy `settled`.
async function captureUntil(program, dongle, phases, settled) {
  const saved = () => ["LEFT", "RIGHT"].map((hand) =>
    program.config()?.fennick.glove_configs[`${dongle.serial}_${hand}`]?.hand_pose_calibration_result);
  for (let attempt = 0; attempt < ATTEMPTS; attempt += 1) {
    for (const phase of phases) {
      await program.invoke("fennick_calibrate", { id: dongle.serial, phase, isLeftEnabled: true, isRightEnabled: true });
    }
    try {
      return await waitFor("the capture saved", () => saved().every((result) => result && settled(result)), 1000);
    } catch {
      // not yet what was asked for: ask again
    }
  }
  throw new Error(`no capture on the held pose in ${ATTEMPTS} attempts`);
}

const bent = (values) => values.every((v) => v > 2900);
const straight = (values) => values.every((v) => v < 1100);

// Per family: calibrates both hands so that they move between the schedule's poses.
const CALIBRATE = {
  fennick2: async (program, dongle) => {
    await dongle.step({ action: "pose", hand: "both", pose: "straight" });
    await program.invoke("fennick2_calibrate", { id: dongle.serial, phase: "Straight", isLeftEnabled: true, isRightEnabled: true });
  },
  fennick: async (program, dongle) => {
    await dongle.step({ action: "pose", hand: "both", pose: "fist" });
    await captureUntil(program, dongle, ["Bend", "Straight"], (r) => bent(r.pose_bend) && bent(r.pose_straight));
    await dongle.step({ action: "pose", hand: "both", pose: "straight" });
    await captureUntil(program, dongle, ["Straight"], (r) => bent(r.pose_bend) && straight(r.pose_straight));
  },
};

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program, { init: timeFrames });
  const dongle = await t.plug(program, { args: families[NAME].plugArgs });
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  await page.locator(".side .hand[data-side=Left]").getByText("%").waitFor();
  await page.locator(".side .hand[data-side=Right]").getByText("%").waitFor();
  await CALIBRATE[NAME](program, dongle);
  await dongle.step({ action: "pose", hand: "both", pose: "schedule" });

  await reportFrames(page, SECONDS, `${families[NAME].name}: live 3D hands, two hands moving`, "pose, draw, GPU finish");
});
