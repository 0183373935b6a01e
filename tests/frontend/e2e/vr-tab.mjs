// The glove's VR tab against the real program (for the family support/families.mjs names): SteamVR and its add-on as the program finds
// them (none here), an add-on install that fails says so with its reason and leaves the switch off, the VRChat
// switch and the finger-bend thresholds reach the saved configuration, and a glove that is not
// the main controller shows only the choice to make it one.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";
import { walkFamily } from "./support/families.mjs";

const family = walkFamily();

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: family.plugArgs });
  const id = dongle.serial;
  await page.getByRole("tab", { name: "VR" }).click();
  await page.getByRole("heading", { name: "VR Settings" }).waitFor();
  const row = (label) => page.locator(".row", { hasText: label });
  await row("SteamVR:").getByText("Not Running").waitFor();
  await row("SteamVR Add-On:").getByText("Not Installed").waitFor();

  // No SteamVR on this machine: the install fails, and the tab says so with the core's reason
  // and where SteamVR was looked for, as Settings does.
  await page.getByRole("switch", { name: "SteamVR Add-On" }).click();
  await page.getByText("The SteamVR add-on could not be changed.", { exact: false }).waitFor();
  const failure = await page.locator("section.vr [role=alert][data-driver=vr]").innerText();
  assert.ok(failure.includes("Reason: Failed to read openvrpaths") && failure.includes("SteamVR was not found."), failure);
  assert.ok(!failure.includes("in the log"), failure);
  assert.equal(await page.getByRole("switch", { name: "SteamVR Add-On" }).getAttribute("aria-checked"), "false");

  const thresholds = page.getByRole("button", { name: "[FennickOSC Lite ver] Adjust Parameter Thresholds" });
  assert.equal(await thresholds.isDisabled(), true);
  await page.getByRole("switch", { name: "FennickOSC Avatars" }).click();
  await program.savedConfig("VRChat OSC on", (body) => body.is_vrc_osc_enabled === true);
  // The outputs take the change at the next start: the program asks for it.
  await page.getByText("Please restart Tessaron to apply the changes.").waitFor();
  await page.getByRole("button", { name: "Later" }).click();
  await row("FennickOSC Avatars:").getByText("Enabled").waitFor();
  await t.shots(page, program, `${family.prefix}-vr`);

  await thresholds.click();
  const dialog = page.getByRole("dialog", { name: "VRChat Settings" });
  await dialog.getByRole("slider", { name: "Left Thumb2" }).fill("0.3");
  await dialog.getByRole("slider", { name: "Right Little2" }).fill("0.86");
  await program.savedConfig("the thresholds", (body) => {
    const gloves = body[family.config].glove_configs;
    return gloves[`${id}_LEFT`]?.vrc.thumb2_threshold === 0.3 && gloves[`${id}_RIGHT`]?.vrc.little2_threshold === 0.86;
  });
  assert.deepEqual(callsOf(page, `${family.prefix}_set_vrc_hand_pose_threshold`).map((c) => c.args), [
    { id, isLeft: true, joint: "Thumb2", threshold: 0.3 },
    { id, isLeft: false, joint: "Little2", threshold: 0.86 },
  ]);
  await t.shots(page, program, `${family.prefix}-vrchat-thresholds`);
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });

  // Not the main controller: only the choice to use it in VR, which brings the tab back.
  await program.invoke("device_set_main_handheld_controller", { id: null });
  const useIt = page.getByRole("button", { name: "Use this controller in VR" });
  await useIt.waitFor();
  assert.equal(await page.getByRole("heading", { name: "VRChat" }).count(), 0);
  await useIt.click();
  await row("SteamVR:").waitFor();
  await waitFor("main again", async () => (await program.invoke("device_is_main_handheld_controller", { id })) === true);
});
