// Driver installs that fail outside the first run: after a first run whose installs failed, the
// USB-driver update dialog opens with the toasts beside it, not over its button; "Update" that
// fails keeps the dialog open with the reason and how to install the rule by hand; Escape and
// the close button close it. In Settings "Open Installer" shows its failure the same way, and
// the SteamVR driver button that cannot be used says why (SteamVR not found, where it was looked
// for).
import assert from "node:assert/strict";
import { walk } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ tools: { pkexec: 126 } });
  const page = await t.open(program);
  const first = page.getByRole("dialog", { name: "Welcome to Tessaron" });
  await first.getByRole("button", { name: "Accept" }).click();
  await first.getByRole("button", { name: "Next" }).click();
  await first.getByRole("button", { name: "Install" }).click();
  await first.getByRole("button", { name: "Install" }).click();
  await first.getByRole("heading", { name: "Installation Not Complete" }).waitFor();
  await page.locator(".toast.error").nth(1).waitFor();
  await first.getByRole("button", { name: "Close", exact: true }).click();

  // The update is still due: the dialog opens once the first run is over. Its button takes the
  // click itself (a toast over it would take it instead and fail the click).
  const dialog = page.getByRole("dialog", { name: "Update USB Driver" });
  await dialog.getByRole("button", { name: "Update" }).click({ timeout: 5000 });
  const failure = dialog.getByRole("alert");
  await failure.getByText("The USB driver was not updated").waitFor();
  const told = await failure.innerText();
  assert.ok(told.includes("Reason: pkexec exited with status 126"), told);
  assert.ok(told.includes("sudo /usr/share/tessaron/usb_driver/install-udev-rule"), told);
  await t.shots(page, program, "usb-driver-update-failed");
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });

  // A new page asks again, as the main view does once when it mounts; the close button closes it.
  await page.reload();
  await dialog.getByRole("heading", { name: "Update USB Driver" }).waitFor();
  await dialog.getByRole("button", { name: "Close" }).click();
  await dialog.waitFor({ state: "detached" });

  await page.getByRole("button", { name: "Settings" }).click();
  const settings = page.locator(".settings");
  await settings.getByRole("button", { name: "Open Installer" }).click();
  const usb = settings.locator("[role=alert][data-driver=usb]");
  await usb.getByText("Reason: pkexec exited with status 126").waitFor();
  const vr = settings.locator("[role=alert][data-driver=vr]");
  await vr.getByText("SteamVR was not found.", { exact: false }).waitFor();
  assert.ok((await vr.innerText()).includes("Reason: Failed to read openvrpaths"));
  assert.equal(await settings.getByRole("button", { name: "Install", exact: true }).isDisabled(), true);
  await settings.getByText("Unavailable until SteamVR is found").waitFor();
  await t.shots(page, program, "settings-driver-failures");
});
