// A simulated first-generation dongle against the real program: the glove's screen opens with
// its six tabs, the haptics panel's pulses reach the dongle, and "Open Documentation" opens
// the documentation instead of a tab; back home its card shows the name, colour and both
// hands' battery. (The live hands are walked once calibrated, in fennick-calibration.)
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";
import { families } from "./support/families.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: families.fennick.plugArgs, record: true });
  const id = dongle.serial;

  const name = page.locator(".side .name");
  await name.waitFor();
  const side = (hand) => page.locator(`.side .hand[data-side=${hand}]`);
  await side("Left").getByText("%").waitFor();
  await side("Right").getByText("%").waitFor();
  assert.deepEqual((await page.getByRole("tab").allTextContents()).map((s) => s.trim()),
    ["Hand", "Haptics", "Controller", "Devices", "VR", "Open Documentation"]);

  // Haptics: a finger point pulses that finger on and off, the back of the hand one body pulse.
  await page.getByRole("tab", { name: "Haptics" }).click();
  await page.getByRole("button", { name: "Left Index" }).click();
  await waitFor("the finger pulse's end", () => callsOf(page, "fennick_set_finger_haptics").length === 2);
  assert.deepEqual(callsOf(page, "fennick_set_finger_haptics").map((c) => c.args), [
    { id, isLeft: true, finger: "Index", isOn: true },
    { id, isLeft: true, finger: "Index", isOn: false },
  ]);
  await page.getByRole("button", { name: "Right Body" }).click();
  await waitFor("the finger pulses at the dongle", () => dongle.requests("FingerHaptics").length >= 2);
  await waitFor("the body pulse at the dongle", () => dongle.requests("BodyHaptics").length >= 1);
  assert.deepEqual(callsOf(page, "fennick_set_body_haptics").map((c) => c.args),
    [{ id, isLeft: false, frequency: 50, amplitude: 1, duration: 0.1 }]);
  await page.getByRole("switch", { name: "Left Enable Vibration" }).click();
  await program.savedConfig("the left glove's vibration off", (body) =>
    body.fennick.glove_configs[`${id}_LEFT`]?.haptics.is_enabled === false);
  await waitFor("the switch off", async () =>
    (await page.getByRole("switch", { name: "Left Enable Vibration" }).getAttribute("aria-checked")) === "false");
  await t.shots(page, program, "fennick-haptics");

  // The documentation tab opens the documentation and leaves the tab shown as it was.
  await page.getByRole("tab", { name: "Open Documentation" }).click();
  await waitFor("the documentation opened", () => callsOf(page, "open_link").length === 1);
  assert.match(callsOf(page, "open_link")[0].args.link, /\/docs$/);
  assert.equal(await page.getByRole("tab", { name: "Haptics" }).getAttribute("aria-selected"), "true");

  // Home: the card with the glove's name, its colour bar and both hands.
  const shownName = (await name.textContent()).trim();
  await page.getByRole("button", { name: "Back" }).click();
  const card = page.locator(".device.card");
  await card.waitFor();
  assert.equal((await card.locator(".name").textContent()).trim(), shownName);
  assert.match(await card.locator(".bar").getAttribute("style"), /var\(--accent-/);
  const row = (hand) => card.locator(".row", { hasText: hand });
  await row("Left").getByText("%").waitFor();
  await dongle.step({ action: "disconnect", hand: "right" });
  await row("Right").getByText("Not Connected").waitFor();
  await t.shots(page, program, "fennick-device-card");
});
