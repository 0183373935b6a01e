// Frame time of the live 3D hands: the real program with a simulated glove whose hands are
// calibrated and then follow the simulator's pose schedule, the Hand tab in headless Chromium
// (WebGL by SwiftShader, on the CPU). Every animation-frame callback of the page that drew is
// timed up to the end of the GPU work it queued (gl.finish), and the drawings' spacing is recorded.
// Usage: node frame_time.mjs <tessaron binary>   (DONGLE_SIM names the simulator; BENCH_SECONDS;
// BENCH_FAMILY: the glove family, "fennick2" when unset, or "fennick")
import { INSTALLED, walk } from "../../tests/frontend/e2e/support/session.mjs";
import { families } from "../../tests/frontend/e2e/support/families.mjs";
import { reportFrames, timeFrames } from "../frames.mjs";

const SECONDS = Number(process.env.BENCH_SECONDS ?? 15);
const NAME = process.env.BENCH_FAMILY ?? "fennick2";
// The poses each family's calibration is taken on, in order: the first generation needs
// its bent fingers as well as its straight ones.
const CALIBRATION = { fennick2: [["straight", "Straight"]], fennick: [["fist", "Bend"], ["straight", "Straight"]] };

// Each hand's saved calibration, once both are saved. The first generation's keeps its bent
// and straight sensors apart, so its hands move between the schedule's poses (a capture just
// after a pose step may read the filter on its way there, which is close enough to move).
function calibrated(body, family, serial) {
  return ["LEFT", "RIGHT"].every((hand) => {
    const result = body[family.config]?.glove_configs[`${serial}_${hand}`]?.hand_pose_calibration_result;
    if (!result?.pose_straight?.length) return false;
    return family.name === "Fennick2" || result.pose_bend.every((bent, i) => bent - result.pose_straight[i] > 1000);
  });
}

async function calibrate(program, dongle, name) {
  const family = families[name];
  for (const [pose, phase] of CALIBRATION[name]) {
    await dongle.step({ action: "pose", hand: "both", pose });
    await program.invoke(`${family.prefix}_calibrate`, { id: dongle.serial, phase, isLeftEnabled: true, isRightEnabled: true });
  }
  await program.savedConfig("both hands calibrated on the poses", (body) => calibrated(body, family, dongle.serial));
}

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program, { init: timeFrames });
  const dongle = await t.plug(program, { args: families[NAME].plugArgs });
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  await page.locator(".side .hand[data-side=Left]").getByText("%").waitFor();
  await page.locator(".side .hand[data-side=Right]").getByText("%").waitFor();
  await calibrate(program, dongle, NAME);
  await dongle.step({ action: "pose", hand: "both", pose: "schedule" });

  await reportFrames(page, SECONDS, `${families[NAME].name}: live 3D hands, two hands moving`, "pose, draw, GPU finish");
});
