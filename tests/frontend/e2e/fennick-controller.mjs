// The first-generation glove's Controller and Devices tabs against the real program and the
// dongle simulator: live inputs; in settings mode a sensitivity, the deadzone and an input's
// switch reach the saved configuration; a binding set and the reset reach it too, while a
// choice the row does not offer and a channel outside 1-13 send nothing; the Quorix switch reaches the dongle; the existing-input-module switch is saved.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";
import { families } from "./support/families.mjs";

// Sets a select to a value whether or not it offers it, as a page script could.
const force = (select, value) =>
  select.evaluate((s, v) => {
    if (![...s.options].some((o) => o.value === v)) s.add(new Option(v, v));
    s.disabled = false;
    s.value = v;
    s.dispatchEvent(new Event("change", { bubbles: true }));
  }, value);

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: families.fennick.plugArgs, record: true });
  const id = dongle.serial;
  const glove = (body) => body.fennick.glove_configs[`${id}_LEFT`];
  await page.locator(".side .hand[data-side=Left]").getByText("%").waitFor();

  // Live inputs: a pressed button lights its lamp.
  await page.getByRole("tab", { name: "Controller" }).click();
  const left = page.locator("section.controller .hand[data-side=Left]");
  await dongle.step({ action: "controller", hand: "left", button0: true, button1: true, button2: true });
  await left.locator("li.on[data-input]").first().waitFor();
  await t.shots(page, program, "fennick-controller");
  await dongle.step({ action: "controller", hand: "left", button0: false, button1: false, button2: false });

  // The Quorix switch asks the dongle for the module.
  await left.getByRole("switch", { name: "Left Quorix" }).click();
  await waitFor("the Quorix state at the dongle", () => dongle.requests("SetQuorixState").length >= 1);
  assert.deepEqual(callsOf(page, "fennick_set_quorix_state").map((c) => c.args), [{ id, isLeft: true, isEnabled: true }]);
  await waitFor("Quorix on", async () => (await left.getByRole("switch", { name: "Left Quorix" }).getAttribute("aria-checked")) === "true");
  await left.getByRole("switch", { name: "Left Quorix" }).click();
  await waitFor("Quorix off", async () => (await left.getByRole("switch", { name: "Left Quorix" }).getAttribute("aria-checked")) === "false");

  // Settings mode: sliders send when released, switches at once.
  await page.getByRole("button", { name: "Settings" }).click();
  await left.getByRole("slider", { name: "Left Trigger Sensitivity", exact: true }).fill("0.4");
  await program.savedConfig("the trigger threshold", (body) => glove(body)?.controller.finger.trigger_threshold === 0.66);
  await left.getByRole("slider", { name: "Left Deadzone", exact: true }).fill("0.25");
  await left.getByText("Deadzone: 25%").waitFor();
  await program.savedConfig("the deadzone", (body) => glove(body)?.controller.input_builtin.joystick.deadzone === 0.25);
  await left.getByRole("switch", { name: "Left A", exact: true }).click();
  await program.savedConfig("the A button off", (body) => glove(body)?.controller.input_builtin.actions.A?.is_enabled === false);
  await left.locator("li.dim[data-input=A]").waitFor();
  await t.shots(page, program, "fennick-controller-settings");

  // Button bindings: A on the pairing button, then the trigger's second slot; reset.
  await page.getByRole("button", { name: "Button Bindings" }).click();
  const slot = (action, n) => page.getByRole("combobox", { name: `Left ${action} ${n}`, exact: true });
  await slot("A", 1).selectOption("ButtonBody");
  await program.savedConfig("A on the pairing button", (body) =>
    JSON.stringify(glove(body)?.controller.input_builtin.actions.A?.binding) === '["ButtonBody"]');
  await t.shots(page, program, "fennick-button-bindings");
  await slot("Trigger", 1).selectOption("ButtonBottom");
  await program.savedConfig("the trigger on the bottom button", (body) =>
    glove(body)?.controller.input_builtin.actions.Trigger?.binding[0] === "ButtonBottom");
  await waitFor("the trigger's first slot shown", async () => (await slot("Trigger", 1).inputValue()) === "ButtonBottom");
  // Not offered, so nothing is sent and each slot shows what it held: an input of the Quorix
  // list, an input the row's other slot holds, a slot the row does not take.
  const sent = callsOf(page, "fennick_set_button_binding").length;
  const held = await slot("Trigger", 2).inputValue();
  await force(slot("A", 1), "ButtonUpper");
  await force(slot("Trigger", 2), "ButtonBottom");
  await force(slot("A", 1), "ThreeFingers");
  assert.equal(await slot("A", 1).inputValue(), "ButtonBody");
  assert.equal(await slot("Trigger", 2).inputValue(), held);
  // The reset's calls come after any the choices above would have sent.
  await page.getByRole("button", { name: "Reset" }).click();
  await waitFor("both hands reset", () => callsOf(page, "fennick_reset_button_binding").length === 2);
  assert.equal(callsOf(page, "fennick_set_button_binding").length, sent);
  assert.deepEqual(callsOf(page, "fennick_reset_button_binding").map((c) => c.args),
    [{ id, isQuorix: false, isLeft: true }, { id, isQuorix: false, isLeft: false }]);
  await program.savedConfig("the bindings reset", (body) =>
    JSON.stringify(glove(body)?.controller.input_builtin.actions.A?.binding) !== '["ButtonBody"]');
  await page.getByRole("button", { name: "Done" }).click();

  // Devices: the channel reaches the dongle, a channel outside 1-13 sends nothing, and the
  // existing-input-module switch is saved.
  await page.getByRole("tab", { name: "Devices" }).click();
  const channel = page.getByRole("combobox", { name: "Channel" });
  await channel.selectOption("9");
  await waitFor("the channel at the dongle", () => dongle.requests("SetChannel").length >= 1);
  await force(channel, "14");
  const builtin = page.getByRole("switch", { name: "Left Use the existing input module" });
  await builtin.click();
  await program.savedConfig("the left glove's own inputs off", (body) => glove(body)?.controller.is_builtin_controller_enabled === false);
  assert.deepEqual(callsOf(page, "fennick_set_channel").map((c) => c.args), [{ id, channel: 9 }]);
  await waitFor("the switch off", async () => (await builtin.getAttribute("aria-checked")) === "false");
  await t.shots(page, program, "fennick-devices");
});
