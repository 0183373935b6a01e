// The first-generation glove's calibrations against the real program and the dongle simulator:
// the finger calibration takes the bent and then the straight hand and the wrist calibration
// its one pose, each with the controller switched off for it and on again once, both reaching
// the saved configuration and ending on "Calibration Complete", and the live hands then follow
// each glove's fist and straight hand; a glove held in one pose through both steps is refused:
// "Calibration Not Complete" says why, the saved calibration stays, and "Retry" goes back to
// the introduction; a calibration closed part-way switches the controller on once and
// sends no more steps; the joystick calibration of both hands takes the center, ends the range
// with "Idle" and takes the front.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, settledHalves, walk, waitFor } from "./support/session.mjs";
import { families } from "./support/families.mjs";

// Raw finger sensors of a straight and of a bent hand (ten per glove, in wire order).
const STRAIGHT = Array(10).fill(1000);
const BENT = Array(10).fill(60000);

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: families.fennick.plugArgs });
  const id = dongle.serial;
  const glove = (body, hand) => body.fennick.glove_configs[`${id}_${hand}`];
  await page.locator(".side .hand[data-side=Left]").getByText("%").waitFor();
  await page.locator(".side .hand[data-side=Right]").getByText("%").waitFor();
  const switches = () => page.calls.filter((c) => /^fennick_(dis|en)able_controller$/.test(c.cmd)).map((c) => c.cmd.split("_")[1]);

  const open = async () => {
    await page.getByRole("button", { name: "Calibration", exact: true }).click();
    return page.getByRole("dialog", { name: "Calibration" });
  };

  // Finger: both hands preset (both are connected), bend, then straight.
  let dialog = await open();
  await dialog.getByText("Please mimic the shown pose, without using excessive force.").waitFor();
  for (const hand of ["Left", "Right"]) assert.equal(await dialog.getByRole("switch", { name: hand }).getAttribute("aria-checked"), "true");
  await t.shots(page, program, "fennick-calibration-introduction");
  await dongle.step({ action: "sensors", hand: "both", sensors: BENT });
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.getByRole("heading", { name: "Bend Calibration" }).waitFor();
  await dialog.getByText("Straighten your thumb, and bend other four fingers.").waitFor();
  // The page asks for the straight pose 4.5 s after the bend: the glove is straightened while
  // the step's picture is taken, not after it (a picture took longer than that under load, and
  // the straight pose was captured bent).
  const straightened = (async () => {
    // The glove stays bent until the program has captured the bend, from the frame of its next
    // tick after the command (which the command's log line does not wait for): it straightens
    // once the page has begun the straight step, 500 ms after the bend command's answer.
    await dialog.locator(".calibration[data-step=Straight]").waitFor();
    await dongle.step({ action: "sensors", hand: "both", sensors: STRAIGHT });
  })();
  await t.shots(page, program, "fennick-calibration-bend");
  await straightened;
  await dialog.getByRole("heading", { name: "Straight Calibration" }).waitFor();
  await dialog.getByRole("heading", { name: "Calibration Complete" }).waitFor({ timeout: 15000 });
  assert.equal(await dialog.getByRole("alert").count(), 0);
  await t.shots(page, program, "fennick-calibration-complete");
  await dialog.getByRole("button", { name: "Exit" }).click();
  await dialog.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "fennick_calibrate").map((c) => c.args), ["Bend", "Straight"].map((phase) =>
    ({ id, phase, isLeftEnabled: true, isRightEnabled: true })));
  assert.deepEqual(switches(), ["disable", "enable"]);
  const calibrated = await program.savedConfig("both hands' finger calibration", (body) =>
    ["LEFT", "RIGHT"].every((hand) => {
      const result = glove(body, hand)?.hand_pose_calibration_result;
      return result?.pose_bend.length > 0 && result.pose_straight.length > 0;
    }));
  const calibrations = (body) => ["LEFT", "RIGHT"].map((hand) => JSON.stringify(glove(body, hand).hand_pose_calibration_result));

  // Calibrated, the live hands follow the gloves: a fist on the left glove moves the left hand
  // only, then one on the right glove the right hand.
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  const straight = await settledHalves(page);
  await t.shots(page, program, "fennick-live-hands");
  await dongle.step({ action: "sensors", hand: "left", sensors: BENT });
  const leftFist = await waitFor("the left hand's fist", async () => {
    const shots = await settledHalves(page);
    return shots[0].equals(straight[0]) ? null : shots;
  });
  assert.ok(leftFist[1].equals(straight[1]), "the right hand stayed as it was");
  await dongle.step({ action: "sensors", hand: "right", sensors: BENT });
  await waitFor("the right hand's fist", async () => !(await settledHalves(page))[1].equals(straight[1]));
  await t.shots(page, program, "fennick-live-hands-fists");

  // Both gloves held bent through both steps: refused, and the calibration stays.
  dialog = await open();
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.getByRole("heading", { name: "Calibration Not Complete" }).waitFor({ timeout: 20000 });
  for (const hand of ["Left Hand", "Right Hand"])
    await dialog.getByRole("alert").filter({ hasText: `${hand}: the sensors read the same in both poses (Thumb, Index, Middle, Ring, Little)` }).waitFor();
  await t.shots(page, program, "fennick-calibration-not-complete");
  for (const hand of ["LEFT", "RIGHT"])
    await program.waitLog(`Finger calibration refused: sensors [0, 1, 2, 3, 4, 5, 6, 7, 8, 9] read the same straight and bent, the previous calibration stays | ${id}_${hand}`);
  await program.savedConfig("the calibration kept", (body) => calibrations(body).join() === calibrations(calibrated).join());
  await dialog.getByRole("button", { name: "Retry" }).click();
  await dialog.getByText("Please mimic the shown pose, without using excessive force.").waitFor();
  await dialog.getByRole("button", { name: "Close" }).click();
  await dialog.waitFor({ state: "detached" });
  assert.deepEqual(switches(), ["disable", "enable", "disable", "enable"]);

  // Wrist: one step, then the wrist is calibrated from the poses the glove sent meanwhile.
  dialog = await open();
  await dialog.getByRole("tab", { name: "Wrist" }).click();
  await dialog.getByText("Straighten your wrist, and make your arm and middle finger in a straight line.").waitFor();
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.getByRole("heading", { name: "Wrist Calibration" }).waitFor();
  await t.shots(page, program, "fennick-calibration-wrist");
  await dialog.getByRole("heading", { name: "Calibration Complete" }).waitFor({ timeout: 15000 });
  await t.shots(page, program, "fennick-calibration-wrist-complete");
  await dialog.getByRole("button", { name: "Exit" }).click();
  await dialog.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "fennick_set_wrist_calibration_state").map((c) => c.args), [{ id, phase: "Calibrating" }]);
  assert.deepEqual(callsOf(page, "fennick_wrist_calibrate").map((c) => c.args), [{ id }]);
  assert.deepEqual(switches(), ["disable", "enable", "disable", "enable", "disable", "enable"]);

  // Closed part-way: the controller comes back once, and no step is sent after.
  dialog = await open();
  await dialog.getByRole("button", { name: "Start" }).click();
  await dialog.getByRole("heading", { name: "Bend Calibration" }).waitFor();
  await dialog.getByRole("button", { name: "Close" }).click();
  await dialog.waitFor({ state: "detached" });
  await waitFor("the controller back", () => switches().length === 8);
  assert.deepEqual(switches().slice(6), ["disable", "enable"]);
  const calibrateCalls = callsOf(page, "fennick_calibrate").length;

  // Joystick calibration of both hands, from the controller tab.
  await page.getByRole("tab", { name: "Controller" }).click();
  await page.getByRole("button", { name: "Joystick Calibration" }).click();
  const joystick = page.getByRole("dialog", { name: "Joystick Calibration" });
  await joystick.getByText("We will perform calibration to determine the center value and forward direction of the joystick.").waitFor();
  await t.shots(page, program, "fennick-joystick-calibration");
  await joystick.getByRole("button", { name: "Start" }).click();
  await joystick.getByRole("heading", { name: "Center Calibration" }).waitFor();
  await dongle.step({ action: "controller", hand: "both", joystick_x: 33000, joystick_y: 32000 });
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Range Calibration" }).waitFor();
  for (const [x, y] of [[2000, 32000], [64000, 32000], [33000, 1000], [33000, 63000]]) {
    await dongle.step({ action: "controller", hand: "both", joystick_x: x, joystick_y: y });
  }
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Front Calibration" }).waitFor();
  await dongle.step({ action: "controller", hand: "both", joystick_x: 33000, joystick_y: 63000 });
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Calibration Complete" }).waitFor();
  await joystick.getByRole("button", { name: "Finish" }).click();
  await joystick.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "fennick_calibrate_joystick").map((c) => c.args),
    ["Center", "Idle", "Front"].map((phase) => ({ id, phase, isLeftEnabled: true, isRightEnabled: true })));
  assert.deepEqual(switches().slice(8), ["disable", "enable"]);
  assert.equal(callsOf(page, "fennick_calibrate").length, calibrateCalls);
  await program.savedConfig("the joystick calibration", (body) =>
    ["LEFT", "RIGHT"].every((hand) => glove(body, hand)?.controller.input_builtin.joystick.center_x !== 128));
});
