// A fresh data folder is a first launch: the first-run dialog walks through terms, welcome and
// both driver steps to its last step, and closing it records the first run and leaves the home
// screen; a reloaded page is told that no first run is needed.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { realpathSync } from "node:fs";
import { join } from "node:path";
import { callsOf, nextAnswer, readText, waitFor, walk } from "./support/session.mjs";

await walk(async (t) => {
  // Both installs succeed here: pkexec and SteamVR's vrpathreg are there.
  const program = await t.start({ tools: { vrpathreg: 0 } });
  const page = await t.open(program);
  const dialog = page.getByRole("dialog", { name: "Welcome to Tessaron" });
  await dialog.getByRole("heading", { name: "Term of Use" }).waitFor();
  await t.shots(page, program, "first-run");

  await dialog.getByRole("button", { name: "Accept" }).click();
  await dialog.getByRole("heading", { name: "Welcome to Tessaron" }).waitFor();
  await dialog.getByRole("button", { name: "Next" }).click();

  await dialog.getByRole("heading", { name: "Install USB Driver" }).waitFor();
  await dialog.getByRole("button", { name: "Install" }).click();
  await dialog.getByRole("heading", { name: "Install VR Driver" }).waitFor();
  await waitFor("the USB driver helper run through pkexec", () => program.toolCalls().includes("pkexec "));
  await dialog.getByRole("button", { name: "Install" }).click();
  assert.equal(callsOf(page, "install_openvr_driver").length, 1);

  await dialog.getByRole("heading", { name: "Installation Done 🎉" }).waitFor();
  await dialog.getByRole("switch", { name: "Launch at Login" }).click();
  const autostart = join(program.home, "config", "autostart", "tessaron.desktop");
  const exec = (await waitFor("the autostart entry", () => readText(autostart))).match(/^Exec=(.*) --hidden$/m);
  assert.ok(exec, "the entry runs the program with --hidden");
  // The entry names this program itself, not a link whose meaning depends on who reads it;
  // run at log-on with the same folders, it hands over to the running copy and ends with 0.
  assert.equal(exec[1], realpathSync(process.argv[2]));
  const atLogOn = spawnSync(exec[1], ["--hidden"], { env: program.env, timeout: 30000 });
  assert.equal(atLogOn.status, 0, `the entry's program: ${atLogOn.stderr}`);
  const firstRunDone = () => "a" in JSON.parse(program.dataFile("data") ?? "{}");
  assert.equal(firstRunDone(), false, "the first run is recorded only when the dialog closes");

  const finished = nextAnswer(page, "initialize_finished");
  await dialog.getByRole("button", { name: "Close" }).click();
  assert.deepEqual(await finished, { ok: true, value: null });
  await dialog.waitFor({ state: "detached" });
  await page.getByRole("heading", { name: "Connect your dongle" }).waitFor();
  assert.equal(firstRunDone(), true);
  await t.shots(page, program, "home");

  const required = nextAnswer(page, "is_app_initialization_required");
  await page.reload();
  assert.deepEqual(await required, { ok: true, value: false });
  await page.getByRole("heading", { name: "Connect your dongle" }).waitFor();
});
