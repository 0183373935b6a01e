// The glove's tutorial against the real program with a fresh configuration: it opens by itself
// with the glove's screen and mutes the glove, asks before it is left, runs through pairing,
// a quick hand calibration and the controller checks with the live trigger; once the VR part
// begins the saved marker says "VR", so a reload opens it there (without "Back"); the add-on
// step waits for the VR driver double, a tracker is assigned, and finishing the last phase
// clears the marker, so a reload does not start it again; opened from the User Guide and left,
// it clears the marker too. Without SteamVR the add-on's failed install says why and stays
// there to be retried, and the VR part can be put off until the next launch.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, installSteamVr, nextAnswer, walk, waitFor } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED, tutorial: true });
  const page = await t.open(program);
  const dongle = await t.plug(program);
  const id = dongle.serial;
  const tutorial = page.getByRole("dialog", { name: "Tutorial" });
  const heading = (name) => tutorial.getByRole("heading", { name, exact: true }).waitFor();
  const press = (name) => tutorial.getByRole("button", { name, exact: true }).click();

  await heading("Welcome to Fennick2");
  await program.savedConfig("the tutorial marked for the next launch", (body) => body.fennick2.tutorial_phase === "Basic");
  await waitFor("the glove muted", () => callsOf(page, "fennick2_switch_haptics_temporary").length === 1);
  assert.deepEqual(callsOf(page, "fennick2_switch_haptics_temporary")[0].args, { id, isEnabled: false });
  await t.shots(page, program, "tutorial-welcome");

  // The close button asks first; "Back" returns to where it was.
  await tutorial.getByRole("button", { name: "Close", exact: true }).click();
  await heading("Exit Tutorial?");
  await t.shots(page, program, "tutorial-confirm-exit");
  await press("Back");
  await heading("Welcome to Fennick2");

  await press("Next");
  await tutorial.getByText("We will now pair with Fennick2.", { exact: false }).waitFor();
  await press("Next");
  await tutorial.locator(".hand.connected").nth(1).waitFor();
  await t.shots(page, program, "tutorial-pairing");
  await press("Next");
  await heading("Pairing Complete");
  await tutorial.getByText("Connection to Fennick2 has been completed.").waitFor();
  await press("Next");
  await heading("Calibration");
  await press("Next");

  // The calibration in its tutorial form, quick: a bare introduction, "Next" at the end.
  await program.invoke("fennick2_switch_quick_calibration", { id, isEnabled: true });
  await program.savedConfig("quick calibration", (body) => body.fennick2.shared.quick_calibration === true);
  await tutorial.getByText("Five different poses will be displayed. Match your hand shapes in order.").waitFor();
  assert.equal(await tutorial.getByRole("switch").count(), 0);
  await press("Start");
  await tutorial.getByRole("heading", { name: "Repeat closing and opening your hand several times." }).waitFor();
  await press("Next");
  for (const hand of ["Left Hand", "Right Hand"]) {
    await heading(`Model Selection (${hand})`);
    const candidates = tutorial.getByRole("button", { name: /^Model Selection \d+$/ });
    await candidates.first().waitFor({ timeout: 120000 });
    await candidates.first().click();
  }
  await heading("Calibration Complete");
  await press("Next");

  await heading("Controller");
  await tutorial.getByText("The trackpad can be set to 0 (center) by pressing the top and bottom buttons at the same time.").waitFor();
  await t.shots(page, program, "tutorial-controller");
  await press("Next");
  await heading("Joystick");
  await press("Next (Without Calibration)");
  await heading("Trigger");
  // The bars follow the glove's trigger; "Calibrate" opens the hand's trigger calibration over
  // the tutorial, which switches the controller off while it is open.
  await dongle.step({ action: "module", hand: "left", trigger_button: true });
  const bar = tutorial.getByRole("meter", { name: "Left Trigger" });
  await waitFor("the left trigger pulled", async () => (await bar.getAttribute("aria-valuenow")) === "1");
  await t.shots(page, program, "tutorial-trigger");
  await tutorial.locator(".check[data-side=left]").getByRole("button", { name: "Calibrate" }).click();
  const calibration = page.getByRole("dialog", { name: "Trigger Calibration (Left)" });
  await calibration.getByText("Press the trigger and then press the confirm button.").waitFor();
  await page.keyboard.press("Escape");
  await calibration.waitFor({ state: "detached" });
  await waitFor("the controller back on", () => callsOf(page, "fennick2_enable_controller").length === 1);
  assert.equal(callsOf(page, "fennick2_disable_controller").length, 1);
  await press("Next (Without Calibration)");
  await heading("Basic Setup Complete");
  await press("Next");
  await heading("Install SteamVR Addon");
  await program.savedConfig("the VR part marked", (body) => body.fennick2.tutorial_phase === "VR");

  // A reload opens it again where the marker says, with no way back into the basic part.
  await page.reload();
  await heading("VR Setup");
  assert.equal(await tutorial.getByRole("button", { name: "Back", exact: true }).count(), 0);
  await press("Next");
  await heading("Install SteamVR Addon");
  await press("Install");
  // This home has no SteamVR: the failed install says so, and where SteamVR was looked for,
  // and stays on its phase with "Retry" and "Set Up VR Later" instead of waiting for an add-on.
  const failure = tutorial.getByRole("alert");
  await failure.getByText("The SteamVR add-on was not installed").waitFor();
  const told = await failure.innerText();
  assert.ok(told.includes("Reason: Failed to read openvrpaths") && told.includes("SteamVR was not found.")
    && told.includes("~/.config/openvr/openvrpaths.vrpath"), told);
  await heading("Install SteamVR Addon");
  assert.equal(await tutorial.getByRole("button", { name: "Waiting for addon..." }).count(), 0);
  assert.equal(await tutorial.getByRole("button", { name: "Set Up VR Later" }).count(), 1);
  await t.shots(page, program, "tutorial-install-failed");
  // SteamVR installed meanwhile: "Retry" installs the add-on and goes on to launching SteamVR.
  installSteamVr(program);
  await press("Retry");
  await heading("Launch SteamVR");
  const waiting = tutorial.getByRole("button", { name: "Waiting for addon..." });
  assert.equal(await waiting.isDisabled(), true);
  assert.equal(await tutorial.getByRole("alert").count(), 0);
  await t.shots(page, program, "tutorial-launch-steamvr");
  const driver = await t.vrDriver(program);
  // Trackers go to gloves that the driver has given their device indices.
  for (const hand of ["left", "right"]) await program.waitLog(`Update device idx (${hand}): `);
  await press("Next");

  await heading("Tracker Assignment (Left Hand)");
  await press("Next");
  await tutorial.getByText("Assignment completed.").waitFor();
  await driver.waitRequest("set_paired_tracker", (r) => r.serial === `${id}_LEFT` && r.tracker === "LHR-SIM-A");
  await t.shots(page, program, "tutorial-tracker-paired");
  await press("Next");
  await heading("Tracker Assignment (Right Hand)");
  await press("Skip");
  await heading("Hand Position Adjustment");
  await press("Adjust Hand Position");
  const adjustment = page.getByRole("dialog", { name: "Adjust Hand Position" });
  await adjustment.getByRole("button", { name: "Reset", exact: true }).click();
  await adjustment.getByRole("button", { name: "Reset Left Hand" }).click();
  await driver.waitRequest("position", (r) => r.serial === `${id}_LEFT` && r.adjustment === "reset");
  await page.keyboard.press("Escape");
  await adjustment.waitFor({ state: "detached" });
  await press("Next");
  await heading("SteamVR Setup Complete");
  await t.shots(page, program, "tutorial-vr-complete");
  await tutorial.locator(".actions").getByRole("button", { name: "Close" }).click();
  await tutorial.waitFor({ state: "detached" });

  // Finished: the marker is cleared, the glove's haptics are back, and a reload stays on the screen.
  await program.savedConfig("the tutorial done", (body) => body.fennick2.tutorial_phase === null);
  await waitFor("the glove unmuted", () => callsOf(page, "fennick2_switch_haptics_temporary").some((c) => c.args.isEnabled));
  const asked = nextAnswer(page, "fennick2_get_tutorial_phase");
  await page.reload();
  assert.deepEqual(await asked, { ok: true, value: null });
  await page.getByRole("tab", { name: "Hand" }).waitFor();
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.equal(await tutorial.count(), 0);

  // From the User Guide: "Setup VR" opens it at the VR part and marks it so; leaving it through
  // the confirmation clears the marker again.
  await page.getByRole("tab", { name: "User Guide" }).click();
  await page.getByRole("button", { name: "Setup VR" }).click();
  await heading("VR Setup");
  await program.savedConfig("the VR part marked again", (body) => body.fennick2.tutorial_phase === "VR");
  await tutorial.getByRole("button", { name: "Close", exact: true }).click();
  await heading("Exit Tutorial?");
  await press("Exit");
  await tutorial.waitFor({ state: "detached" });
  await program.savedConfig("the tutorial left", (body) => body.fennick2.tutorial_phase === null);

  // The VR part can be put off: "Set Up VR Later" closes the tutorial, which comes back at it
  // at the next launch, but not when the glove is plugged in again in this run.
  await page.getByRole("button", { name: "Setup VR" }).click();
  await press("Next");
  await heading("Install SteamVR Addon");
  await press("Set Up VR Later");
  await tutorial.waitFor({ state: "detached" });
  await program.savedConfig("the VR part still marked", (body) => body.fennick2.tutorial_phase === "VR");
  await dongle.unplug();
  await page.getByText("Connect your dongle").waitFor();
  const replugAsked = nextAnswer(page, "fennick2_get_tutorial_phase");
  const again = await t.plug(program, { serial: id });
  assert.deepEqual(await replugAsked, { ok: true, value: "VR" });
  await page.getByRole("tab", { name: "Hand" }).waitFor();
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.equal(await tutorial.count(), 0);
  await t.shots(page, program, "tutorial-put-off-replugged");
  await again.unplug();
});
