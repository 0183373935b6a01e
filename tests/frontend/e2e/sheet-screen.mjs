// The sheet sensor's screen where the simulated sheet cannot lead it, against a stand-in for
// its live state (support/fake-device-state): the real program serves the page, and the walk
// answers the sheet's own commands, refusing some. The forced firmware update opens once per
// visit of the screen, and again on the next; a refused calibration step ends the calibration
// on "Calibration Not Complete"; the gesture sensitivity is sent as its threshold, and a refused one puts the slider
// back; the Devices tab has no haptics row
// and the VR tab no tracker sections. (sheet.mjs walks the rest with the simulator.)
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
  finger_calibration: { completed: 0, refused_sensors: [] },
});
const sheetConfig = {
  calibration_result: { pose_straight: [], pose_bend: [] },
  controller: { is_thumb_sensor_trackpad_enabled: false, trackpad_press_threshold: 0.5, gesture_threshold: 0.26 },
  vrc: { thumb2_threshold: 0.5, ring1_threshold: 0.5, ring2_threshold: 0.5, little1_threshold: 0.5, little2_threshold: 0.5 },
  splay_amount: 0,
};
// The sheet's state with these parts changed.
const sheet = ({ dongleVersion = v(1, 2), left = hand("Connected", 70), right = hand("Connected", 60) } = {}) =>
  selectedState(ID, "Verlane", {
    has_firmware_update: false,
    should_downgrade_firmware: false,
    is_steamvr_running: false,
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

  // The dongle on firmware 1.0: the forced update opens by itself, once for this visit.
  const firmware = page.getByRole("dialog", { name: "Firmware Update" });
  await firmware.getByText("Please update the firmware before using the devices.").waitFor();
  await t.shots(page, program, "sheet-firmware-forced");
  await firmware.getByRole("button", { name: "Cancel" }).click();
  await firmware.waitFor({ state: "detached" });
  await show(sheet({ dongleVersion: v(1, 0), left: hand("Connected", 55) }));
  await side("Left").getByText("55%").waitFor();
  assert.equal(await firmware.count(), 0, "not again on this visit");

  // A refused calibration step ends the calibration, not complete, and nothing more is sent.
  refused.add("verlane_calibrate");
  await page.getByRole("button", { name: "Calibration" }).click();
  const calibration = page.getByRole("dialog", { name: "Calibration" });
  await calibration.getByRole("switch", { name: "Right" }).click();
  await calibration.getByRole("button", { name: "Start" }).click();
  await calibration.getByRole("alert").waitFor({ timeout: 15000 });
  await calibration.getByRole("heading", { name: "Calibration Not Complete" }).waitFor();
  assert.deepEqual(callsOf(page, "verlane_calibrate").map((c) => c.args), [{ id: ID, phase: "Straight", isLeftEnabled: true, isRightEnabled: false }]);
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
  // Refused, the slider goes back to the stored setting (0.26, at 0.4 on the slider).
  refused.add("verlane_set_gesture_threshold");
  const slider = page.getByRole("slider", { name: "Right gesture Sensitivity" });
  await slider.fill("1");
  await waitFor("the refused threshold", () => callsOf(page, "verlane_set_gesture_threshold").length === 2);
  await waitFor("the slider back", async () => (await slider.inputValue()) === "0.4");
  refused.clear();
  await t.shots(page, program, "sheet-controller-settings");

  // Devices: a thumb switch per sheet, no haptics row.
  await page.getByRole("tab", { name: "Devices" }).click();
  await page.getByRole("switch", { name: "Right Enable trackpad input via thumb sensor" }).waitFor();
  assert.equal(await page.getByText("Haptics", { exact: true }).count(), 0);
  await t.shots(page, program, "sheet-devices");

  // VR: SteamVR and VRChat, no tracker assignment or hand position.
  await page.getByRole("tab", { name: "VR" }).click();
  await page.getByRole("heading", { name: "VRChat" }).waitFor();
  assert.equal(await page.getByRole("button", { name: "Assign Tracker" }).count(), 0);
  assert.equal(await page.getByRole("button", { name: "Adjust Hand Position" }).count(), 0);

  // A new visit: the forced update opens again.
  await show({ device_info: [], selected_device: null, selected_device_state: null, is_steamvr_running: false });
  await page.getByText("Connect your dongle").waitFor();
  await show(sheet({ dongleVersion: v(1, 0) }));
  await firmware.getByText("Please update the firmware before using the devices.").waitFor();
});
