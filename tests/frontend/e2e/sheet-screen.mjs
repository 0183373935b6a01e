// The sheet sensor's screen, against a stand-in for its live state (support/fake-device-state):
// the real program serves the page, and the walk answers the sheet's own commands, refusing
// some where a step's failure is the point. The screen opens the forced firmware update once
// per visit when a unit is on firmware 1.0; the SteamVR notice follows the state; calibration
// sends Straight, then Bend, and stays on a refused step; every controller input shows as
// available and the gesture sensitivity is sent; the thumb switch is sent; the VR tab has no
// tracker sections; pairing succeeds once both sheets are connected, and fails after 60 s
// (on the page's fake clock).
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";
import { fakeDeviceState, selectedState } from "./support/fake-device-state.mjs";

const ID = "VL-1";
const q = { w: 1, x: 0, y: 0, z: 0 };
const finger = () => ({ splay: 0, cmc: q, mcp: q, pip: q, dip: q, flex: { mcp: 0, pip: 0, dip: 0 } });
const skeleton = { thumb: { splay: 0, cmc: q, mcp: q, ip: q, flex: { cmc: 0, mcp: 0, ip: 0 } }, index: finger(), middle: finger(), ring: finger(), little: finger() };
const idle = {
  button_a: "Idle", button_b: "Idle", button_sys: "Idle", joystick: { button: "Idle", x: 0, y: 0 },
  trackpad: { button: "Idle", force: 0, x: 0, y: 0 }, trigger: { button: "Idle", value: 0 }, grip: { button: "Idle", value: 0, force: 0 },
};
const v = (major, minor) => ({ major, minor });
const hand = (connection, battery, version = v(1, 2)) => ({
  device: { id: "", connection, version, ping: 9, battery, is_charging: false, sleep_dur: 10 },
  pose: skeleton,
  controller: { general: idle, gesture: "Neutral" },
});
const sheetConfig = {
  calibration_result: { pose_straight: [], pose_bend: [] },
  controller: { is_thumb_sensor_trackpad_enabled: false, trackpad_press_threshold: 0.5, gesture_threshold: 0.3 },
  vrc: { thumb2_threshold: 0.5, ring1_threshold: 0.5, ring2_threshold: 0.5, little1_threshold: 0.5, little2_threshold: 0.5 },
  splay_amount: 0,
};
// The sheet's state with these parts changed.
const sheet = ({ steamvr = false, dongleVersion = v(1, 2), left = hand("Connected", 70), right = hand("Connected", 60) } = {}) =>
  selectedState(ID, "Verlane", {
    has_firmware_update: false,
    should_downgrade_firmware: false,
    is_steamvr_running: steamvr,
    config: {
      dongle: { name: "Sheet Walk", color: "Green", vibration_force: 0, is_headless_calibration_enabled: false, is_indivisual_calibration_enabled: false },
      left: sheetConfig,
      right: sheetConfig,
    },
    dongle: { device: { version: dongleVersion, ping: 3, channel: 4 } },
    left,
    right,
  });

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  // The sheet's commands are the walk's to answer: null, or refused while named here.
  const refused = new Set();
  const answer = (page) =>
    page.route("**/__bridge/invoke", (route) => {
      const { cmd } = route.request().postDataJSON();
      if (cmd === "device_is_main_handheld_controller") return route.fulfill({ contentType: "application/json", body: JSON.stringify({ ok: true, value: true }) });
      if (!cmd.startsWith("verlane_")) return route.continue();
      const body = refused.has(cmd) ? { ok: false, error: "refused by the walk" } : { ok: true, value: null };
      return route.fulfill({ contentType: "application/json", body: JSON.stringify(body) });
    });
  const page = await t.open(program, { init: [fakeDeviceState, sheet({ dongleVersion: v(1, 0) })] });
  await answer(page);
  const show = (state) => page.evaluate((s) => window.__showState(s), state);
  const side = (name) => page.locator(`.side .hand[data-side=${name}]`);
  await page.getByRole("heading", { name: "Sheet Walk", level: 1 }).waitFor();
  assert.deepEqual(await page.getByRole("tab").allTextContents(), ["Hand", "Controller", "Devices", "VR", "Open Documentation"]);

  // The dongle on firmware 1.0: the forced update opens by itself, once for this visit.
  const firmware = page.getByRole("dialog", { name: "Firmware Update" });
  await firmware.getByText("Please update the firmware before using the devices.").waitFor();
  await t.shots(page, program, "sheet-firmware-forced");
  await firmware.getByRole("button", { name: "Cancel" }).click();
  await firmware.waitFor({ state: "detached" });
  await show(sheet({ dongleVersion: v(1, 0), left: hand("Connected", 55) }));
  await side("Left").getByText("55%").waitFor();
  assert.equal(await firmware.count(), 0, "not again on this visit");

  // The SteamVR notice, while SteamVR is not running.
  const notice = page.getByText("SteamVR is not running");
  await notice.waitFor();
  await t.shots(page, program, "sheet-hand");
  await show(sheet({ steamvr: true }));
  await notice.waitFor({ state: "detached" });

  // Calibration: Straight, then Bend, for both sheets; the dialog closes after the last.
  await page.getByRole("button", { name: "Calibration" }).click();
  const calibration = page.getByRole("dialog", { name: "Calibration" });
  await calibration.getByRole("button", { name: "Start" }).click();
  await calibration.getByText("Straight Calibraiton").waitFor();
  await t.shots(page, program, "sheet-calibration-straight");
  await calibration.getByText("Bend Calibration").waitFor();
  await calibration.waitFor({ state: "detached", timeout: 15000 });
  assert.deepEqual(callsOf(page, "verlane_calibrate").map((c) => c.args), [
    { id: ID, phase: "Straight", isLeftEnabled: true, isRightEnabled: true },
    { id: ID, phase: "Bend", isLeftEnabled: true, isRightEnabled: true },
  ]);
  assert.equal(page.calls.filter((c) => c.cmd.endsWith("_controller")).length, 0, "no controller switched off or on");
  // A refused step stays on screen, failed, and nothing more is sent.
  refused.add("verlane_calibrate");
  await page.getByRole("button", { name: "Calibration" }).click();
  await calibration.getByRole("switch", { name: "Right" }).click();
  await calibration.getByRole("button", { name: "Start" }).click();
  await calibration.getByRole("alert").waitFor({ timeout: 15000 });
  await calibration.getByText("Straight Calibraiton").waitFor();
  assert.deepEqual(callsOf(page, "verlane_calibrate").at(-1).args, { id: ID, phase: "Straight", isLeftEnabled: true, isRightEnabled: false });
  assert.equal(callsOf(page, "verlane_calibrate").length, 3);
  await t.shots(page, program, "sheet-calibration-refused");
  await calibration.getByRole("button", { name: "Close" }).click();
  await calibration.waitFor({ state: "detached" });
  refused.clear();

  // Controller: every input available; settings mode has the gesture sensitivity alone.
  await page.getByRole("tab", { name: "Controller" }).click();
  await page.locator(".hand.card[data-side=Right] .input").first().waitFor();
  assert.equal(await page.locator(".hand.card .input.dim").count(), 0);
  await page.getByRole("button", { name: "Settings" }).click();
  assert.equal(await page.getByRole("slider").count(), 2);
  await page.getByRole("slider", { name: "Left gesture Sensitivity" }).fill("0.6");
  await waitFor("the gesture threshold sent", () => callsOf(page, "verlane_set_gesture_threshold").length === 1);
  assert.deepEqual(callsOf(page, "verlane_set_gesture_threshold")[0].args, { id: ID, isLeft: true, threshold: 0.34 });
  await t.shots(page, program, "sheet-controller-settings");

  // Devices: the thumb switch per sheet, no haptics row.
  await page.getByRole("tab", { name: "Devices" }).click();
  await page.getByRole("switch", { name: "Right Enable trackpad input via thumb sensor" }).click();
  await waitFor("the thumb switch sent", () => callsOf(page, "verlane_switch_thumb_sensor_trackpad").length === 1);
  assert.deepEqual(callsOf(page, "verlane_switch_thumb_sensor_trackpad")[0].args, { id: ID, isLeft: false, isEnabled: true });
  assert.equal(await page.getByText("Haptics", { exact: true }).count(), 0);
  await t.shots(page, program, "sheet-devices");

  // VR: SteamVR and VRChat, no tracker assignment or hand position.
  await page.getByRole("tab", { name: "VR" }).click();
  await page.getByRole("heading", { name: "VRChat" }).waitFor();
  assert.equal(await page.getByRole("button", { name: "Assign Tracker" }).count(), 0);
  assert.equal(await page.getByRole("button", { name: "Adjust Hand Position" }).count(), 0);

  // Pairing with the right sheet missing; it succeeds once both are connected.
  await show(sheet({ steamvr: true, right: hand("NotConnected", null) }));
  await side("Right").getByText("Not Connected").waitFor();
  await page.getByRole("button", { name: "Pairing" }).click();
  const pairing = page.getByRole("dialog", { name: "Pairing" });
  await pairing.getByText("Keep pressing the pairing button until the LED changes color.").waitFor();
  await waitFor("two pairing requests", () => callsOf(page, "verlane_request_pairing").length >= 2);
  await t.shots(page, program, "sheet-pairing");
  await show(sheet({ steamvr: true }));
  await pairing.getByText("Pairing Succeed").waitFor();
  const asked = callsOf(page, "verlane_request_pairing").length;
  await pairing.getByRole("button", { name: "Close" }).click();

  // A new visit: the forced update opens again.
  await show({ device_info: [], selected_device: null, selected_device_state: null, is_steamvr_running: false });
  await page.getByText("Connect your dongle").waitFor();
  await show(sheet({ dongleVersion: v(1, 0) }));
  await firmware.getByText("Please update the firmware before using the devices.").waitFor();
  assert.equal(callsOf(page, "verlane_request_pairing").length, asked, "no request once paired");

  // On the page's own clock: with a sheet missing, pairing fails after 60 s.
  const quick = await t.open(program, { init: [fakeDeviceState, sheet({ right: hand("NotConnected", null) })] });
  await answer(quick);
  await quick.clock.install();
  await quick.reload();
  await quick.getByRole("button", { name: "Pairing" }).click();
  const waiting = quick.getByRole("dialog", { name: "Pairing" });
  await waiting.getByText("Keep pressing the pairing button until the LED changes color.").waitFor();
  await quick.clock.fastForward(59000);
  assert.equal(await waiting.getByText("Pairing Failed").count(), 0);
  await quick.clock.fastForward(1000);
  await waiting.getByText("Pairing Failed").waitFor();
  await t.shots(quick, program, "sheet-pairing-failed");
});
