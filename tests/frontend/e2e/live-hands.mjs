// The glove's live hands in 3D against the real program and the dongle simulator: each hand
// follows its glove's simulated pose (the other hand's half of the view stays as it was), a
// hand that disconnects is drawn faded, and a page without WebGL (or that loses its context)
// draws the flat figures.
import assert from "node:assert/strict";
import { INSTALLED, settledHalves, walk, waitFor } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program);
  await page.getByRole("heading", { name: "Fennick2", level: 1 }).waitFor();
  const side = (name) => page.locator(`.side .hand[data-side=${name}]`);
  await side("Left").getByText("80%").waitFor();
  await side("Right").getByText("80%").waitFor();
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  assert.equal(await page.locator(".flat").count(), 0);

  // Uncalibrated, the estimate does not follow the glove: calibrate on the straight pose first.
  await dongle.step({ action: "pose", hand: "both", pose: "straight" });
  await program.invoke("fennick2_calibrate", { id: dongle.serial, phase: "Straight", isLeftEnabled: true, isRightEnabled: true });
  const straight = await settledHalves(page);
  await t.shots(page, program, "fennick2-live-hands");

  // A fist on the left glove moves the left hand only.
  await dongle.step({ action: "pose", hand: "left", pose: "fist" });
  const leftFist = await waitFor("the left hand's fist", async () => {
    const shots = await settledHalves(page);
    return shots[0].equals(straight[0]) ? null : shots;
  });
  assert.ok(leftFist[1].equals(straight[1]), "the right hand stayed as it was");

  // And back: the left hand opens again, a fist on the right glove moves the right one.
  await dongle.step({ action: "pose", hand: "left", pose: "straight" });
  await dongle.step({ action: "pose", hand: "right", pose: "fist" });
  await waitFor("the right hand's fist", async () => {
    const shots = await settledHalves(page);
    return !shots[1].equals(straight[1]) && !shots[0].equals(leftFist[0]);
  });

  // A disconnected hand fades.
  const before = await settledHalves(page);
  await dongle.step({ action: "disconnect", hand: "right" });
  await side("Right").getByText("Not Connected").waitFor();
  await waitFor("the right hand faded", async () => !(await settledHalves(page))[1].equals(before[1]));
  await t.shots(page, program, "fennick2-live-hands-one-connected");

  // A context the browser takes away leaves the flat figures.
  await page.locator(".view canvas").evaluate((c) => c.getContext("webgl2").getExtension("WEBGL_lose_context").loseContext());
  await waitFor("two flat hands", async () => (await page.locator(".flat svg").count()) === 2);

  // A page without WebGL (the program of its own: the device state has one reader): the flat
  // figures, one per hand.
  const other = await t.start({ files: INSTALLED });
  const flat = await t.open(other, {
    init: () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind.startsWith("webgl") ? null : getContext.call(this, kind, ...rest);
      };
    },
  });
  await t.plug(other, { serial: "SIM-WALK-2" });
  await flat.getByRole("heading", { name: "Fennick2", level: 1 }).waitFor();
  await waitFor("two flat hands", async () => (await flat.locator(".flat svg").count()) === 2);
  assert.equal(await flat.locator("canvas").count(), 0);
  await t.shots(flat, other, "fennick2-live-hands-flat");
});
