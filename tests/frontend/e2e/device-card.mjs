// A simulated second-generation dongle against the real program: the glove's screen opens with
// its frame, tabs and both hands' state (the core selects the first device by itself), follows
// the gloves live, pulses a finger, pairs; back home its card shows the name, colour and both
// hands' battery, opens the screen again when clicked, keeps every keystroke of a rename, and
// disappears when the dongle is unplugged, with its screen and an open dialog, telling the user.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  await page.getByText("Connect your dongle").waitFor();

  const dongle = await t.plug(program);
  await page.getByRole("heading", { name: "Fennick2", level: 1 }).waitFor();
  const tabs = page.getByRole("tab");
  // The simulated dongle runs firmware 1.0, older than the program's: once its version is
  // known, the Devices tab says so.
  await page.getByRole("tab", { name: "Firmware Update Available" }).waitFor();
  assert.deepEqual(await tabs.allTextContents(), ["Hand", "Haptics", "Controller", "Firmware Update Available", "VR", "User Guide"]);
  assert.equal(await tabs.nth(3).evaluate((e) => e.classList.contains("important")), true);
  const side = (name) => page.locator(`.side .hand[data-side=${name}]`);
  await side("Left").getByText("80%").waitFor();
  await side("Right").getByText("80%").waitFor();

  // The screen follows the gloves: a charging left glove lower (the glove's battery curve
  // decides the figure), the right one gone.
  await dongle.step({ action: "battery", hand: "left", level: 30, charging: true });
  await side("Left").locator("svg").waitFor();
  const left = (await side("Left").locator(".battery").textContent()).trim();
  assert.match(left, /^\d+%$/);
  assert.notEqual(left, "80%");
  await dongle.step({ action: "disconnect", hand: "right" });
  await side("Right").getByText("Not Connected").waitFor();
  await t.shots(page, program, "fennick2-frame");

  // Haptics: a finger point pulses that finger, on and then off.
  await page.getByRole("tab", { name: "Haptics" }).click();
  await page.getByRole("button", { name: "Left Index" }).click();
  await waitFor("the finger pulse's end", () => callsOf(page, "fennick2_set_finger_haptics").length === 2);
  assert.deepEqual(callsOf(page, "fennick2_set_finger_haptics").map((c) => c.args), [
    { id: dongle.serial, isLeft: true, finger: "Index", isOn: true },
    { id: dongle.serial, isLeft: true, finger: "Index", isOn: false },
  ]);
  await t.shots(page, program, "fennick2-haptics");

  // Pairing: requests go out until both gloves are connected.
  await page.getByRole("button", { name: "Pairing" }).click();
  const dialog = page.getByRole("dialog", { name: "Pairing" });
  await dialog.getByText("Keep pressing the pairing button until you hear a sound").waitFor();
  await waitFor("a pairing request", () => callsOf(page, "fennick2_request_pairing").length >= 1);
  assert.deepEqual(callsOf(page, "fennick2_request_pairing")[0].args, { id: dongle.serial });
  await t.shots(page, program, "fennick2-pairing");
  await dongle.step({ action: "connect", hand: "right" });
  await dialog.getByText("Pairing Succeed").waitFor();
  await dialog.getByRole("button", { name: "Close" }).click();
  await side("Right").getByText("80%").waitFor();

  // Home: the card with name, colour bar and both hands.
  await page.getByRole("button", { name: "Back" }).click();
  const card = page.locator(".device.card");
  await card.waitFor();
  assert.equal(await card.locator(".name").textContent(), "Fennick2");
  assert.match(await card.locator(".bar").getAttribute("style"), /var\(--accent-blue\)/);
  const row = (name) => card.locator(".row", { hasText: name });
  await row("Left").getByText(left).waitFor();
  await row("Left").locator("svg").waitFor();
  await row("Right").getByText("80%").waitFor();
  // The screen's tab asks for a firmware change (the gloves run a newer one than the dongle's
  // 1.0): the card says so too.
  await card.getByText("Firmware Update Available").waitFor();
  await dongle.step({ action: "disconnect", hand: "right" });
  await row("Right").getByText("Not Connected").waitFor();
  await t.shots(page, program, "home-device-card");

  await card.click();
  await page.getByRole("heading", { name: "Fennick2", level: 1 }).waitFor();
  assert.deepEqual(callsOf(page, "device_select_device_id").map((c) => c.args), [{ id: dongle.serial }]);
  await page.getByRole("button", { name: "Back" }).click();
  await card.waitFor();

  // Renamed faster than the live state comes back: the field keeps every keystroke meanwhile,
  // and the name the glove keeps is the one typed.
  await card.getByRole("button", { name: "Edit" }).click();
  const nameField = card.getByRole("textbox", { name: "Name" });
  // The edit button hands the keyboard to the field, its name selected: typing replaces it.
  await waitFor("the name field focused", () => nameField.evaluate((field) => field === document.activeElement));
  await page.keyboard.type("Glove");
  assert.equal(await nameField.inputValue(), "Glove");
  await nameField.selectText();
  await nameField.pressSequentially("Studio Gloves", { delay: 10 });
  assert.equal(await nameField.inputValue(), "Studio Gloves");
  await card.getByRole("button", { name: "Done" }).click();
  await waitFor("the typed name shown", async () => (await card.locator(".name").textContent()) === "Studio Gloves");
  assert.equal(callsOf(page, "fennick2_set_name").at(-1).args.name, "Studio Gloves");

  // Unplugged while its screen and a dialog of it are open: both go, and the user is told why.
  await card.click();
  await page.getByRole("button", { name: "Calibration", exact: true }).click();
  await page.getByRole("dialog", { name: "Calibration" }).waitFor();
  await dongle.unplug();
  await page.getByText("Connect your dongle").waitFor();
  assert.equal(await card.count(), 0);
  const told = page.locator(".toast").filter({ hasText: "Studio Gloves was disconnected" });
  await told.getByText("Plug it in again to go on.", { exact: false }).waitFor();
  await t.shots(page, program, "home-device-disconnected");

  // Plugged in again: once the glove streams again, the notice has gone.
  const back = await t.plug(program, { serial: dongle.serial });
  await page.getByRole("heading", { name: "Studio Gloves", level: 1 }).waitFor();
  await side("Left").getByText("80%").waitFor();
  await told.waitFor({ state: "detached" });
  await t.shots(page, program, "device-back-notice-gone");
  await back.unplug();
});
