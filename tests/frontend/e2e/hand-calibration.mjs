// A hand calibration of the simulated second-generation glove against the real program, in
// quick mode: the straight pose, the range, the four reference poses, then model selection
// with the candidates the program scored; the chosen models and the calibration reach the
// saved configuration; each step's pose pictures are there when the step starts. In a second
// run a glove that goes away is skipped and the end says the calibration did not complete; a
// wrist calibration ends in its command.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program);
  const id = dongle.serial;
  await page.locator(".side .hand[data-side=Right]").getByText("80%").waitFor();
  await page.locator(".side .hand[data-side=Left]").getByText("80%").waitFor();
  await t.shots(page, program, "fennick2-hand");

  const open = async () => {
    await page.getByRole("button", { name: "Calibration", exact: true }).click();
    return page.getByRole("dialog", { name: "Calibration" });
  };
  let dialog = await open();
  await dialog.getByText("Five different poses will be displayed. Match your hand shapes in order.").waitFor();
  await dialog.getByRole("switch", { name: "2x speed mode" }).click();
  await waitFor("quick mode on", async () =>
    (await dialog.getByRole("switch", { name: "2x speed mode" }).getAttribute("aria-checked")) === "true");
  await t.shots(page, program, "calibration-introduction");

  // Each step's pose pictures are drawn in 3D when the step shows, before its gauge moves. The
  // straight and reference poses are timed by the page and each shows for a few seconds only,
  // so a walk slowed down by a loaded machine can look too late for one: the page notes each
  // heading as it appears, with the pictures drawn in that moment, and the walk reads both once
  // model selection, which waits for the user, shows.
  const pictures = dialog.locator(".pictures .view[data-drawn=true] canvas");
  await waitFor("the introduction's pictures drawn", async () => (await pictures.count()) === 2);
  await dialog.evaluate((d) => {
    const seen = (window.stepHeadings = [d.querySelector("h2").textContent]);
    const drawn = (window.stepPictures = {});
    new MutationObserver(() => {
      const heading = d.querySelector("h2")?.textContent;
      if (heading && heading !== seen.at(-1)) seen.push(heading);
      const step = heading?.match(/^\[(\d)\/5\]/)?.[1];
      if (step && !(step in drawn)) drawn[step] = d.querySelectorAll(".pictures .view[data-drawn=true] canvas").length;
    }).observe(d, { subtree: true, childList: true, characterData: true });
  });
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.getByRole("heading", { name: "Repeat closing and opening your hand several times." }).waitFor();
  await t.shots(page, program, "calibration-range");
  await dialog.getByRole("button", { name: "Next" }).click();
  await dialog.getByRole("heading", { name: "Model Selection (Left Hand)" }).waitFor();
  assert.deepEqual((await page.evaluate(() => window.stepHeadings)).map((h) => h.match(/^\[[2-5]\/5\]/)?.[0] ?? h), [
    "Calibration", "[1/5] Straighten and keep all five fingers together.",
    "Repeat closing and opening your hand several times.", "[2/5]", "[3/5]", "[4/5]", "[5/5]", "Model Selection (Left Hand)",
  ]);
  assert.deepEqual(await page.evaluate(() => window.stepPictures), { 1: 2, 2: 2, 3: 2, 4: 2, 5: 2 });

  const chosen = {};
  for (const [hand, isLeft] of [["Left Hand", true], ["Right Hand", false]]) {
    await dialog.getByRole("heading", { name: `Model Selection (${hand})` }).waitFor();
    const candidates = dialog.getByRole("button", { name: /^Model Selection \d+$/ });
    await candidates.first().waitFor({ timeout: 120000 });
    assert.equal(await candidates.count(), 3);
    // Each candidate's pose is drawn in 3D, the one hand alone.
    for (let i = 0; i < 3; i++) await candidates.nth(i).locator(".view[data-drawn=true] canvas").waitFor();
    if (isLeft) await t.shots(page, program, "calibration-model-selection");
    const pick = candidates.nth(isLeft ? 1 : 2);
    chosen[isLeft ? "left" : "right"] = Number((await pick.getAttribute("aria-label")).split(" ").pop());
    await pick.click();
  }
  await dialog.getByRole("heading", { name: "Calibration Complete" }).waitFor();
  await t.shots(page, program, "calibration-complete");

  assert.deepEqual(callsOf(page, "fennick2_calibrate").map((c) => c.args.phase), ["Straight", "Ended"]);
  assert.deepEqual(callsOf(page, "fennick2_record_zephra_imitated_pose").map((c) => [c.args.isLeft, c.args.poseIdx]),
    [[true, 0], [false, 0], [true, 1], [false, 1], [true, 2], [false, 2], [true, 3], [false, 3]]);
  assert.deepEqual(callsOf(page, "fennick2_select_zephra_model").map((c) => c.args),
    [{ id, isLeft: true, poseIdx: chosen.left }, { id, isLeft: false, poseIdx: chosen.right }]);
  // The chosen models and the recorded calibration are saved for each glove.
  const saved = await program.savedConfig("the chosen models", (body) => {
    const gloves = body.fennick2.glove_configs;
    return gloves[`${id}_LEFT`]?.hand.zephra_model_idx === chosen.left && gloves[`${id}_RIGHT`]?.hand.zephra_model_idx === chosen.right;
  });
  for (const side of ["LEFT", "RIGHT"]) {
    const result = saved.fennick2.glove_configs[`${id}_${side}`].calibration_result;
    assert.ok(result.pose_straight.some((v) => v !== 0), `${side} straight pose recorded`);
  }
  assert.equal(saved.fennick2.shared.quick_calibration, true);
  await dialog.getByRole("button", { name: "Exit" }).click();
  await dialog.waitFor({ state: "detached" });
  // After the run's many drawings, each with a WebGL context of its own, the Hand tab's hands
  // are still drawn in 3D.
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  assert.equal(await page.locator(".flat").count(), 0);

  // A glove that goes away before its model is chosen is skipped: its selection is cancelled.
  // It goes once its model selection shows, which waits for the user: a timed pose can be over
  // before a slowed walk sees its heading, or before the disconnect reaches the program.
  // (Leaving the scoring wait with "Cancel" takes the same road; the unit tests time it.)
  dialog = await open();
  await dialog.getByRole("switch", { name: "Right" }).click();
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.getByRole("button", { name: "Next" }).click();
  await dialog.getByRole("heading", { name: "Model Selection (Left Hand)" }).waitFor();
  await dongle.step({ action: "disconnect", hand: "left" });
  await dialog.getByText("Device was disconnected during calibration").waitFor();
  await t.shots(page, program, "calibration-disconnected");
  await dialog.getByRole("button", { name: "Next" }).click();
  // The run went on, but it did not complete: the end says so and names the hand left out.
  await dialog.getByRole("heading", { name: "Calibration Not Complete" }).waitFor();
  assert.equal(await dialog.getByRole("heading", { name: "Calibration Complete" }).count(), 0);
  await dialog.getByText("No model was chosen for the Left Hand: it keeps the model it had.", { exact: false }).waitFor();
  await t.shots(page, program, "calibration-not-complete");
  assert.deepEqual(callsOf(page, "fennick2_cancel_selecting_zephra_model").map((c) => c.args), [{ id, isLeft: true }]);
  assert.equal(callsOf(page, "fennick2_start_zephra_model_selection").filter((c) => !c.args.isLeft).length, 1);
  await page.keyboard.press("Enter");
  await dialog.waitFor({ state: "detached" });
  await dongle.step({ action: "connect", hand: "left" });
  await page.locator(".side .hand[data-side=Left]").getByText("80%").waitFor();

  // Wrist: the timed step, then its command, then the dialog closes.
  dialog = await open();
  await dialog.getByRole("tab", { name: "Wrist" }).click();
  await dialog.getByText("Straighten your wrist, and make your arm and middle finger in a straight line.").waitFor();
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "fennick2_set_wrist_calibration_state").map((c) => c.args), [{ id, phase: "Calibrating" }]);
  assert.deepEqual(callsOf(page, "fennick2_wrist_calibrate").map((c) => c.args), [{ id }]);
});
