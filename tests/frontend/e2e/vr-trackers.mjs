// Tracker assignment and hand-position adjustment on the glove's VR tab, against the real
// program (for the family support/families.mjs names) with a VR driver double on its sockets: the left glove takes the tracker the driver
// reports as shaken; for the right one the driver finds none, and a tracker chosen from
// SteamVR's list takes its place; both reach the
// driver and come back as the gloves' assigned trackers; the rough adjustment freezes and
// confirms, fine steps and their reset arrive as offsets, and the reset reaches the driver.
import assert from "node:assert/strict";
import { INSTALLED, walk } from "./support/session.mjs";
import { walkFamily } from "./support/families.mjs";

const family = walkFamily();

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: family.plugArgs });
  const left = `${dongle.serial}_LEFT`;
  const right = `${dongle.serial}_RIGHT`;
  await page.getByRole("tab", { name: "VR" }).click();
  const assign = page.getByRole("button", { name: "Assign Tracker" });
  await assign.waitFor();
  // Without the add-on connected there is nothing to assign to.
  assert.equal(await assign.isDisabled(), true);

  const driver = await t.vrDriver(program);
  // Trackers go to gloves that the driver has given their device indices: the program's hand
  // updates under those indices show it has taken them.
  for (const serial of [left, right]) await driver.waitRequest("hand_update", (r) => r.serial === serial);
  await page.locator(".row", { hasText: "SteamVR Add-On:" }).getByText("Running").waitFor();
  await assign.click();
  let dialog = page.getByRole("dialog", { name: "Assign Tracker" });
  await dialog.getByRole("heading", { name: "Tracker Assignment" }).waitFor();
  assert.equal(await dialog.getByText("Not Assigned").count(), 2);
  await t.shots(page, program, `${family.prefix}-tracker-assignment`);

  // Shaking: the driver answers the left glove's pairing with its first tracker.
  await dialog.getByRole("button", { name: /^Left Glove/ }).click();
  await dialog.getByText("Assignment completed.").waitFor();
  await driver.waitRequest("start_pairing", (r) => r.serial === left);
  await driver.waitRequest("set_paired_tracker", (r) => r.serial === left && r.tracker === "LHR-SIM-A");
  await t.shots(page, program, `${family.prefix}-tracker-assignment-paired`);

  // The right glove has none yet: on to it; no tracker is shaken, so choose from the list.
  await dialog.getByRole("button", { name: "Next (Assign to the right glove)" }).click();
  await driver.waitRequest("start_pairing", (r) => r.serial === right);
  await dialog.getByText("Assignment failed.").waitFor();
  await dialog.getByRole("button", { name: "Select Manually" }).click();
  await dialog.getByText("LHR-SIM-B (Tracker 3.0)").waitFor();
  await t.shots(page, program, `${family.prefix}-tracker-manual`);
  await dialog.getByRole("button", { name: "Select LHR-SIM-B" }).click();
  await driver.waitRequest("set_paired_tracker", (r) => r.serial === right && r.tracker === "LHR-SIM-B");
  // The assignment comes back from the driver as the gloves' state.
  await dialog.locator(".assigned[data-side=right]").getByText("Right Glove: LHR-SIM-B").waitFor();
  await dialog.locator(".assigned[data-side=left]").getByText("Left Glove: LHR-SIM-A").waitFor();
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });

  await page.getByRole("button", { name: "Adjust Hand Position" }).click();
  dialog = page.getByRole("dialog", { name: "Adjust Hand Position" });
  await dialog.getByText("Adjust the positional relationship between the Fennick and the tracker.").waitFor();
  await t.shots(page, program, `${family.prefix}-hand-position`);
  await dialog.getByRole("button", { name: "Adjustment" }).click();
  await dialog.getByRole("button", { name: "Adjust Left Hand" }).click();
  await dialog.getByRole("button", { name: "Start" }).click();
  await driver.waitRequest("position", (r) => r.serial === left && r.adjustment === "manual" && r.value === 0);
  const confirm = dialog.getByRole("button", { name: "Grip with your right hand or press this button to confirm." });
  await t.shots(page, program, `${family.prefix}-hand-position-rough`);
  await confirm.click();
  await driver.waitRequest("position", (r) => r.serial === left && r.adjustment === "manual" && r.value === 1);
  await dialog.getByRole("heading", { name: "Completed" }).waitFor();

  await dialog.getByRole("button", { name: "Fine-tune the position" }).click();
  const plusX = dialog.getByRole("button", { name: "X-axis direction +5mm" });
  await plusX.click();
  await plusX.click();
  await dialog.getByRole("button", { name: "z-axis direction -5mm" }).click();
  await t.shots(page, program, `${family.prefix}-hand-position-fine`);
  await dialog.getByRole("button", { name: "Reset", exact: true }).click();
  const undo = await driver.waitRequest("position", (r) => r.adjustment === "detail" && r.value.x < 0);
  const details = driver.requests("position").filter((r) => r.adjustment === "detail").map((r) => [r.serial, r.value]);
  assert.deepEqual(details, [
    [left, { x: 0.005, y: 0, z: 0 }],
    [left, { x: 0.005, y: 0, z: 0 }],
    [left, { x: 0, y: 0, z: -0.005 }],
    [left, { x: -0.01, y: 0, z: 0.005 }],
  ]);
  assert.equal(undo.serial, left);

  await dialog.getByRole("button", { name: "Apply and Back" }).click();
  await dialog.getByRole("button", { name: "Reset", exact: true }).click();
  await dialog.getByText("Reset settings for VIVE Tracker and Tundra Tracker.").waitFor();
  await dialog.getByRole("button", { name: "Reset Right Hand" }).click();
  await driver.waitRequest("position", (r) => r.serial === right && r.adjustment === "reset");
});
