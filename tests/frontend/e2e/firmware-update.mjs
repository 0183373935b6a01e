// The firmware update dialog against the real program's installer and a fake flashing tool
// (resources/firmware/esptool, printing the real tool's progress lines): the update flashes the
// simulated dongle, whose screen and dialog stay while the flashed dongle is away, then the
// left and the right glove as each is plugged, following the installer's progress to success;
// a reinstall whose tool keeps failing ends in the error state with the tool's reason and the
// manual steps, as one without a tool does; cancelling while the installer waits for a glove
// also resets the installer, so the next unit starts at once.
import assert from "node:assert/strict";
import { chmodSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { INSTALLED, callsOf, readText, walk, waitFor, writeFiles } from "./support/session.mjs";

await walk(async (t) => {
  const control = t.tempDir();
  const resources = t.tempDir();
  writeFiles(resources, { "firmware/fennick2/M.bin": "M", "firmware/fennick2/L.bin": "L", "firmware/fennick2/R.bin": "R" });
  const tool = join(resources, "firmware", "esptool");
  const [release, fail, runs] = ["release", "fail", "runs"].map((f) => join(control, f));
  writeFileSync(tool, `#!/bin/sh
echo "$@" >> '${runs}'
if [ -e '${fail}' ]; then echo 'A fatal error occurred: Failed to connect'; exit 2; fi
echo 'Writing at 0x00010000... (37 %)'
while [ ! -e '${release}' ]; do sleep 0.05; done
echo 'Writing at 0x00020000... (100 %)'
echo 'Leaving.'
`);
  chmodSync(tool, 0o755);
  const program = await t.start({ files: INSTALLED, env: { TESSARON_RESOURCE_DIR: resources } });
  const page = await t.open(program);
  const dongle = await t.plug(program);
  // The port of each run of the tool ("--chip esp32 --port <port> ...").
  const flashedPorts = () => (readText(runs) ?? "").trim().split("\n").filter(Boolean).map((l) => l.split(" ")[3]);

  // Firmware 1.0 on the simulated dongle: the Devices tab asks for the update.
  await page.getByRole("tab", { name: "Firmware Update Available" }).click();
  await page.getByText("Some devices are not compatible with your Tessaron. Please update the firmware.").waitFor();
  await t.shots(page, program, "fennick2-devices");
  await page.getByRole("button", { name: "Update Firmware" }).click();
  const dialog = page.getByRole("dialog", { name: "Firmware Update" });
  await dialog.getByText("Please update the firmware before using the devices.").waitFor();
  // The dongle is there (its screen is open): the first step says so and what will be updated.
  await dialog.getByText("The dongle is connected. \"Start\" updates it first, then each hand unit in turn.").waitFor();
  assert.equal(await dialog.getByText("Connect Dongle").count(), 0);
  assert.deepEqual(await dialog.locator(".versions dd").allTextContents(), ["Version 1.0", "Version 2.3", "Version 2.3"]);
  await t.shots(page, program, "firmware-update-start");
  await dialog.getByRole("button", { name: "Start" }).click();

  const progress = dialog.getByRole("progressbar");
  await dialog.getByText("Installing...").waitFor();
  await waitFor("37 % shown", async () => (await progress.getAttribute("aria-valuenow")) === "37");
  await t.shots(page, program, "firmware-update-installing");
  // Flashed, the dongle restarts on its new firmware: its port goes away with the write and
  // comes back only once the page has read a state without the device (it marks the screen it
  // keeps) and the dialog has gone on to the left glove. The returning dongle is selected
  // again, which ends the mark.
  await dongle.step({ action: "unplug" });
  writeFileSync(release, "");
  await page.locator(`main[data-away="${dongle.serial}"]`).waitFor();
  await dialog.getByText("Please connect the left glove to your PC").waitFor();
  await dongle.step({ action: "plug" });
  await page.locator("main[data-away]").waitFor({ state: "detached" });
  await t.shots(page, program, "firmware-update-waiting");
  const left = await t.plug(program, { serial: "SIM-LEFT", args: ["--pid", "0x6B28"] });
  await dialog.getByText("Please connect the right glove to your PC").waitFor();
  const right = await t.plug(program, { serial: "SIM-RIGHT", args: ["--pid", "0x6B29"] });
  await dialog.getByText("Firmware Update Finished").waitFor();
  await t.shots(page, program, "firmware-update-finished");
  assert.deepEqual(callsOf(page, "device_install_firmware").map((c) => c.args.target), [
    { kind: "Fennick2Dongle", id: dongle.serial },
    { kind: "Fennick2Left", id: null },
    { kind: "Fennick2Right", id: null },
  ]);
  assert.deepEqual(flashedPorts(), await Promise.all([dongle, left, right].map((d) => d.ready())));
  await dialog.locator(".actions").getByRole("button", { name: "Close" }).click();
  await dialog.waitFor({ state: "detached" });

  // A tool that keeps failing: the reinstall of the right glove ends in the error state.
  writeFileSync(fail, "");
  await page.getByRole("button", { name: "Reinstall Firmware" }).click();
  const reinstall = page.getByRole("dialog", { name: "Reinstall Firmware" });
  await reinstall.getByText("Select the type of device to reinstall or update").waitFor();
  await t.shots(page, program, "firmware-reinstall-select");
  await reinstall.getByRole("button", { name: "Right Glove" }).click();
  await reinstall.getByText("An error has occurred during installation.").waitFor();
  // Under it, the reason (what the tool said last) and how to install by hand.
  const failure = reinstall.getByRole("alert");
  await failure.getByText("Reason: A fatal error occurred: Failed to connect").waitFor();
  await failure.getByText("To install it by hand, follow the manual", { exact: false }).waitFor();
  await t.shots(page, program, "firmware-reinstall-error");
  await reinstall.getByRole("button", { name: "Open the manual" }).click();
  await waitFor("the manual opened", () => program.toolCalls().includes("xdg-open https://"));
  await reinstall.locator(".actions").getByRole("button", { name: "Close" }).click();
  await reinstall.waitFor({ state: "detached" });

  // No flashing tool at all: the reason names where it was looked for, and is logged once.
  renameSync(tool, `${tool}.away`);
  await page.getByRole("button", { name: "Reinstall Firmware" }).click();
  await reinstall.getByRole("button", { name: "Left Glove" }).click();
  await reinstall.getByText("An error has occurred during installation.").waitFor();
  const missing = `Reason: Failed to start command: ${tool}: No such file or directory`;
  await failure.getByText(missing).waitFor();
  await failure.getByText("esptool --chip esp32 --port", { exact: false }).waitFor();
  await t.shots(page, program, "firmware-reinstall-no-tool");
  assert.equal(program.log().split("Failed to install firmware: Failed to start command").length - 1, 1, program.log());
  await reinstall.locator(".actions").getByRole("button", { name: "Close" }).click();
  await reinstall.waitFor({ state: "detached" });
  renameSync(`${tool}.away`, tool);

  // Cancelled while waiting for an unplugged glove: the installer is reset at once, so the
  // next unit is not refused as "already running".
  await right.unplug();
  await page.getByRole("button", { name: "Reinstall Firmware" }).click();
  await reinstall.getByRole("button", { name: "Right Glove" }).click();
  await reinstall.getByText("Please connect the right glove to your PC").waitFor();
  const initialized = callsOf(page, "device_initialize_firmware_installer").length;
  await reinstall.getByRole("button", { name: "Cancel" }).click();
  await reinstall.getByText("Select the type of device to reinstall or update").waitFor();
  assert.equal(callsOf(page, "device_initialize_firmware_installer").length, initialized + 1);
  await waitFor("the waiting installer ended", () => program.log().includes("Firmware installation cancelled"));
  assert.equal((await program.invoke("device_get_firmware_installer_state")).mode, "Idle");
  rmSync(fail);
  await reinstall.getByRole("button", { name: "Left Glove" }).click();
  await reinstall.getByText("Firmware Update Finished").waitFor();
  assert.equal(flashedPorts().pop(), await left.ready());
});
