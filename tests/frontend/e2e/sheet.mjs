// The sheet sensor's screen against the real program and the simulated sheet dongle
// ("--pid 0x5B24"): calibration reaches the saved configuration and ends on "Calibration
// Complete", one held in one pose through both steps is refused with the reason on
// "Calibration Not Complete" and leaves the saved calibration as it was, the SteamVR notice shows
// until the VR driver's double sends controller input (which the controller panel then shows),
// the thumb switch is saved, pairing succeeds once both sheets are connected and fails after
// 60 s (on the page's fake clock), and a dongle on firmware 1.0 opens the forced update by
// itself, which flashes with a fake tool and then asks for the sheet in numbered steps.
import assert from "node:assert/strict";
import { chmodSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { INSTALLED, callsOf, walk, waitFor, writeFiles } from "./support/session.mjs";

const SHEET = ["--pid", "0x5B24"];
// Raw readings of a straight and of a bent sheet (ten per sheet, in wire order).
const STRAIGHT = Array(10).fill(1000);
const BENT = Array(10).fill(3000);

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: SHEET });
  const id = dongle.serial;
  const side = (name) => page.locator(`.side .hand[data-side=${name}]`);
  await side("Left").getByText(/\d+%/).waitFor();
  await side("Right").getByText(/\d+%/).waitFor();
  assert.deepEqual(await page.getByRole("tab").allTextContents(), ["Hand", "Controller", "Devices", "VR", "Open Documentation"]);
  const sheets = (body) => [body.verlane.sheet_configs[`${id}_LEFT`], body.verlane.sheet_configs[`${id}_RIGHT`]];

  // No VR input yet: SteamVR is not running.
  const notice = page.getByText("SteamVR is not running");
  await notice.waitFor();
  await t.shots(page, program, "verlane-hand");

  // Calibration: Straight, then Bend, both taken into the saved configuration.
  const before = program.config();
  await page.getByRole("button", { name: "Calibration" }).click();
  const calibration = page.getByRole("dialog", { name: "Calibration" });
  await dongle.step({ action: "sensors", hand: "both", sensors: STRAIGHT });
  await calibration.getByRole("button", { name: "Start" }).click();
  // The program takes the straight pose from the reading of its next estimation tick after the
  // command, which the log line does not wait for: the sheets bend once the page has begun the
  // bend step, 500 ms after the straight command's answer and 4 s before the bend command.
  await calibration.locator(".calibration[data-step=Bend]").waitFor();
  await dongle.step({ action: "sensors", hand: "both", sensors: BENT });
  await calibration.getByRole("heading", { name: "Calibration Complete" }).waitFor({ timeout: 20000 });
  assert.equal(await calibration.getByRole("alert").count(), 0);
  await t.shots(page, program, "verlane-calibration-complete");
  await calibration.getByRole("button", { name: "Exit" }).click();
  await calibration.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "verlane_calibrate").map((c) => c.args.phase), ["Straight", "Bend"]);
  const calibrated = await program.savedConfig("both sheets calibrated", (body) =>
    sheets(body).every((s, i) => s && s.calibration_result.pose_bend.length > 0 &&
      JSON.stringify(s.calibration_result) !== JSON.stringify(before && sheets(before)[i]?.calibration_result)));
  const calibrations = (body) => JSON.stringify(sheets(body).map((s) => s.calibration_result));

  // Held bent through both steps: refused, the reason shown, the saved calibration as it was.
  await page.getByRole("button", { name: "Calibration" }).click();
  await calibration.getByRole("button", { name: "Start" }).click();
  await calibration.getByRole("heading", { name: "Calibration Not Complete" }).waitFor({ timeout: 20000 });
  for (const hand of ["Left Hand", "Right Hand"])
    await calibration.getByRole("alert").filter({ hasText: `${hand}: the sensors read the same in both poses (Thumb, Index, Middle, Ring, Little)` }).waitFor();
  await t.shots(page, program, "verlane-calibration-not-complete");
  await program.waitLog(`Finger calibration refused: sensors [0, 1, 3, 4, 6, 8] read the same straight and bent, the previous calibration stays | ${id}_RIGHT`);
  await program.savedConfig("the calibration kept", (body) => calibrations(body) === calibrations(calibrated));
  await calibration.getByRole("button", { name: "Retry" }).click();
  await calibration.getByText("Please mimic the shown pose, without using excessive force.").waitFor();
  await calibration.getByRole("button", { name: "Close" }).click();
  await calibration.waitFor({ state: "detached" });

  // The VR driver sends input: the notice goes, and the controller panel shows the A button held.
  await t.vrDriver(program, { args: ["--controller-input"] });
  await notice.waitFor({ state: "detached" });
  await page.getByRole("tab", { name: "Controller" }).click();
  await page.locator(".hand.card[data-side=Left] .input.on[data-input=A]").waitFor();
  await page.locator(".hand.card[data-side=Right] .input.on[data-input=A]").waitFor();
  assert.equal(await page.locator(".hand.card .input.dim").count(), 0);
  await t.shots(page, program, "verlane-controller");

  // The thumb switch of the left sheet (on for a new sheet) is switched off and saved.
  await page.getByRole("tab", { name: "Devices" }).click();
  const thumb = (checked) => page.getByRole("switch", { name: "Left Enable trackpad input via thumb sensor", checked });
  await thumb(true).waitFor();
  await thumb(true).click();
  await program.savedConfig("the left thumb not as trackpad", (body) => sheets(body)[0].controller.is_thumb_sensor_trackpad_enabled === false);
  await thumb(false).waitFor();
  assert.equal(sheets(program.config())[1].controller.is_thumb_sensor_trackpad_enabled, true);
  await t.shots(page, program, "verlane-devices");

  // Pairing with the right sheet gone: it succeeds once it is back.
  await dongle.step({ action: "disconnect", hand: "right" });
  await side("Right").getByText("Not Connected").waitFor();
  await page.getByRole("button", { name: "Pairing" }).click();
  const pairing = page.getByRole("dialog", { name: "Pairing" });
  await pairing.getByText("Keep pressing the pairing button until the LED changes color.").waitFor();
  await waitFor("pairing requests", () => callsOf(page, "verlane_request_pairing").length >= 2);
  await dongle.step({ action: "connect", hand: "right" });
  await pairing.getByText("Pairing Succeed").waitFor();
  await t.shots(page, program, "verlane-pairing");
  await pairing.getByRole("button", { name: "Close" }).click();

  // On the page's own clock: with the right sheet gone, pairing fails after 60 s. The
  // device-state server serves one page at a time: the first one goes.
  await dongle.step({ action: "disconnect", hand: "right" });
  await page.close();
  const quick = await t.open(program);
  await quick.clock.install();
  await quick.reload();
  await quick.locator(".side .hand[data-side=Right]").getByText("Not Connected").waitFor();
  // The installed clock runs on in real time: it is stopped short of 60 s counted from before
  // the click, so a slow walk cannot reach the limit early; running on, it reaches it.
  const beforeClick = await quick.evaluate(() => Date.now());
  await quick.getByRole("button", { name: "Pairing" }).click();
  const waiting = quick.getByRole("dialog", { name: "Pairing" });
  await waiting.getByText("Keep pressing the pairing button until the LED changes color.").waitFor();
  await quick.clock.pauseAt(beforeClick + 59000);
  assert.equal(await waiting.getByText("Pairing Failed").count(), 0);
  await quick.clock.fastForward(1000);
  await quick.clock.resume();
  await waiting.getByText("Pairing Failed").waitFor();
  await quick.close();
  await dongle.unplug();

  // Firmware 1.0 on the dongle: the forced update opens by itself; a fake tool flashes the
  // dongle, and the left sheet is then asked for in numbered steps.
  const resources = t.tempDir();
  writeFiles(resources, { "firmware/verlane/M.bin": "M", "firmware/verlane/L.bin": "L", "firmware/verlane/R.bin": "R" });
  const tool = join(resources, "firmware", "esptool");
  writeFileSync(tool, "#!/bin/sh\necho 'Writing at 0x00010000... (100 %)'\necho 'Leaving.'\n");
  chmodSync(tool, 0o755);
  const flashing = await t.start({ files: INSTALLED, env: { TESSARON_RESOURCE_DIR: resources } });
  const forcedPage = await t.open(flashing);
  await t.plug(flashing, { serial: "SIM-SHEET-10", args: [...SHEET, "--versions", "1.0,1.2,1.2"] });
  const firmware = forcedPage.getByRole("dialog", { name: "Firmware Update" });
  await firmware.getByText("Please update the firmware before using the devices.").waitFor();
  await t.shots(forcedPage, flashing, "verlane-firmware-forced");
  await firmware.getByRole("button", { name: "Start" }).click();
  await firmware.getByText("1. Turn off the left sheet.", { exact: false }).waitFor();
  await t.shots(forcedPage, flashing, "verlane-firmware-left-sheet");
  // The dialog asks for the sheet first and hands it to the installer after a round trip.
  await waitFor("the left sheet handed to the installer", () => callsOf(forcedPage, "device_install_firmware").length >= 2);
  assert.deepEqual(callsOf(forcedPage, "device_install_firmware").map((c) => c.args.target), [
    { kind: "VerlaneDongle", id: "SIM-SHEET-10" },
    { kind: "VerlaneLeft", id: null },
  ]);
});
