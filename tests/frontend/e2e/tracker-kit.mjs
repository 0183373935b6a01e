// The tracker kit's screen. The program lists a kit only when one is plugged, and the simulator
// has none: the real program serves the page and answers its commands, while the walk stands
// in for the device-state server (the kit's live state) and answers the kit's pairing
// requests. Pairing goes on and off, ends with "Error: slots are full" once the kit takes no
// more trackers, and the 3D view holds one cube per camera and tracker as the kit changes.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";
import { fakeDeviceState } from "./support/fake-device-state.mjs";
import { at, kit, kitState, tracker } from "./support/tracker-kit.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  // The kit's answers to pairing requests, in turn; true once they run out.
  const answers = [];
  const page = await t.open(program, { init: [fakeDeviceState, kitState(kit)] });
  await page.route("**/__bridge/invoke", (route) => {
    if (route.request().postDataJSON().cmd !== "orbisk_request_pairing") return route.continue();
    const value = answers.length ? answers.shift() : true;
    return route.fulfill({ contentType: "application/json", body: JSON.stringify({ ok: true, value }) });
  });
  await page.getByRole("heading", { name: "Orbisk", level: 1 }).waitFor();

  // "Devices" opens first: a camera (its dongle's id is a camera's) and a plain dongle, then the trackers.
  const dongles = page.locator("[data-kind=dongle]");
  await dongles.first().getByText("📷 Camera").waitFor();
  await dongles.nth(1).getByText("🐿️ Dongle").waitFor();
  assert.deepEqual(await dongles.nth(1).locator(".slot").allTextContents(), ["Empty", "Empty"]);
  await dongles.first().getByText("Camera IMU:").waitFor();
  const trackers = page.locator("[data-kind=tracker]");
  assert.equal(await trackers.count(), 2);
  await trackers.nth(1).getByText("None").waitFor();
  await t.shots(page, program, "tracker-kit-devices");

  // Pairing on: a request every 500 ms; off: no more.
  const pairingButton = page.getByRole("button", { name: "Start Pairing" });
  await pairingButton.click();
  await page.getByRole("button", { name: "Stop Pairing" }).waitFor();
  await waitFor("two pairing requests", () => callsOf(page, "orbisk_request_pairing").length >= 2);
  await page.getByRole("button", { name: "Stop Pairing" }).click();
  await pairingButton.waitFor();
  const asked = callsOf(page, "orbisk_request_pairing").length;

  // The 3D view: one cube per camera and tracker, following the kit as trackers come and go.
  await page.getByRole("tab", { name: "Main" }).click();
  const view = page.locator(".view canvas");
  await page.locator(".view[data-cameras='1'][data-trackers='2']").waitFor();
  const show = (next) => page.evaluate((state) => window.__showState(state), kitState(next));
  await show({ ...kit, trackers: [...kit.trackers, tracker("TR-3", 90, 7, at(0, 2, -1))] });
  await page.locator(".view[data-cameras='1'][data-trackers='3']").waitFor();
  await t.shots(page, program, "tracker-kit-main");
  await show({ ...kit, cameras: [], trackers: kit.trackers.slice(1) });
  await page.locator(".view[data-cameras='0'][data-trackers='1']").waitFor();
  assert.ok(await view.isVisible());
  assert.equal(callsOf(page, "orbisk_request_pairing").length, asked, "no request once pairing is off");

  // Pairing again until the kit takes no more: the error shows and pairing is off.
  answers.push(true, false);
  await pairingButton.click();
  await page.getByRole("alert").getByText("Error: slots are full").waitFor();
  await pairingButton.waitFor();
  assert.equal(callsOf(page, "orbisk_request_pairing").length, asked + 2);
  await t.shots(page, program, "tracker-kit-slots-full");

  // Pairing once more clears the error.
  await pairingButton.click();
  await page.getByRole("button", { name: "Stop Pairing" }).waitFor();
  assert.equal(await page.getByText("Error: slots are full").count(), 0);
});
