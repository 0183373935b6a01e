// The home screen against the real program with the simulated dongle (tools/dongle-sim): a
// plugged second-generation glove opens its view and, back on the home screen, shows its card
// with its name, its colour and both hands' battery; a new name and colour reach the card, and
// the card goes when the dongle is unplugged.
// DONGLE_SIM names the simulator.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { join } from "node:path";
import { INSTALLED, walk } from "./support/session.mjs";

const SERIAL = "SIM-CARD-1";

await walk(async (t) => {
  const ports = join(t.tempDir(), "ports.json");
  const program = await t.start({ files: INSTALLED, env: { TESSARON_SIMULATED_PORTS: ports } });
  const page = await t.open(program);
  await page.waitForSelector("h1.product");
  assert.equal(await page.locator(".device.card").count(), 0);

  const dongle = spawn(process.env.DONGLE_SIM, ["--ports-file", ports, "--serial", SERIAL], { stdio: "ignore" });
  const unplugged = once(dongle, "exit");
  t.defer(async () => {
    if (dongle.exitCode === null && dongle.signalCode === null) dongle.kill("SIGTERM");
    await unplugged;
  });

  // The first dongle is selected as it comes: its view opens; back on the home screen its card shows.
  await page.locator("header h1", { hasText: "Fennick2" }).waitFor();
  await page.getByRole("button", { name: "Back" }).click();
  const card = page.locator(".device.card");
  await card.getByRole("heading", { name: "Fennick2" }).waitFor();
  assert.match(await card.locator(".bar").getAttribute("style"), /--accent-blue/);
  // The simulated gloves report a raw level of 50, which the glove's battery curve makes 80 %.
  await waitForTexts(page, ".device.card .battery", ["80%", "80%"]);
  await t.shots(page, program, "device-card");

  await program.invoke("fennick2_set_name", { id: SERIAL, name: "Desk glove" });
  await program.invoke("fennick2_set_color", { id: SERIAL, color: "Green" });
  await card.getByRole("heading", { name: "Desk glove" }).waitFor();
  await page.waitForFunction(() => document.querySelector(".device.card .bar")?.getAttribute("style")?.includes("--accent-green"));

  dongle.kill("SIGTERM");
  await unplugged;
  await card.waitFor({ state: "detached" });
});

// Waits until the texts (trimmed) of the elements that match the selector are exactly `texts`.
function waitForTexts(page, selector, texts) {
  return page.waitForFunction(
    ([css, wanted]) => JSON.stringify([...document.querySelectorAll(css)].map((e) => e.textContent.trim())) ===
      JSON.stringify(wanted),
    [selector, texts],
  );
}
