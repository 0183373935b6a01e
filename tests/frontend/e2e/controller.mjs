// The simulated second-generation glove's Controller tab against the real program: live
// inputs in the controller view and the binding sets in its title bar, an action assigned and an input switched off in the button
// mapping (both saved), a choice the input cannot take sending nothing, a sensitivity set in
// the adjustment, then joystick and trigger calibration of the left hand ending in the saved
// configuration with the controller switched back on; a joystick calibration left half-way
// keeps the one in use.
import assert from "node:assert/strict";
import { INSTALLED, callsOf, walk, waitFor } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program);
  const id = dongle.serial;
  await page.locator(".side .hand[data-side=Left]").getByText("80%").waitFor();
  await page.locator(".side").getByRole("tab", { name: "Controller" }).click();
  const left = page.locator("section.controller .hand[data-side=Left]");
  // While a calibration runs the glove shows no live input. What proves that the program has
  // taken in the simulator's latest module reading is a later frame of the same stream: a new
  // battery level, shown in the side bar. (Below 50 each raw level has a figure of its own.)
  const battery = page.locator(".side .hand[data-side=Left] .battery");
  let level = 45;
  const settle = async () => {
    const shown = await battery.textContent();
    level -= 1;
    await dongle.step({ action: "battery", hand: "left", level });
    await waitFor("the new battery level shown", async () => (await battery.textContent()) !== shown);
  };
  const moveStick = async (x, y) => {
    await dongle.step({ action: "module", hand: "left", joystick_x: x, joystick_y: y });
    await settle();
  };

  // Controller view: a pressed module button lights its panel and its part of the drawing;
  // pointing at a panel marks where the input sits.
  const top = left.locator("li[data-input=ButtonTop]");
  await top.getByText("B", { exact: true }).waitFor();
  await dongle.step({ action: "module", hand: "left", top: true, joystick_x: 255 });
  await left.locator("li.on[data-input=ButtonTop]").waitFor();
  await left.locator('g.lit[data-part="inputMethod.buttonTop"]').waitFor();
  await left.locator("li[data-input=Trigger]").hover();
  await left.locator('g.highlight[data-part="inputMethod.trigger"]').waitFor();
  // With a second binding set the title bar lists the sets.
  await program.invoke("fennick2_add_controller_binding_set", { id, name: "Racing" });
  const sets = page.locator("section.controller").getByRole("combobox", { name: "Button Mapping" });
  await waitFor("the binding sets listed", async () =>
    (await sets.locator("option").allTextContents()).map((s) => s.trim()).join() === "Auto,Default,Racing");
  await t.shots(page, program, "fennick2-controller");
  await dongle.step({ action: "module", hand: "left", top: false, joystick_x: 146 });

  // Button mapping: the top button gets "Screenshot", which the set in force and the saved
  // configuration then hold; its "?" opens the help at that action.
  await page.getByRole("tab", { name: "Button Mapping" }).click();
  const mapping = page.locator("section.mapping[data-side=Left]");
  const topAction = mapping.getByRole("combobox", { name: "Top Button Assign an action", exact: true });
  await topAction.selectOption("Screenshot");
  const setOf = (body) => body.fennick2.shared.binding_sets.find((s) => s.id === "Main");
  await program.savedConfig("the top button's new action", (body) => setOf(body)?.bindings_left.ButtonTop?.action === "Screenshot");
  await mapping.getByRole("button", { name: "? Screenshot" }).click();
  const help = page.getByRole("dialog", { name: "Assign an action" });
  await help.locator(".entry.asked[data-action=Screenshot]").getByText("Take a screenshot in VR").waitFor();
  await t.shots(page, program, "fennick2-action-help");
  await page.keyboard.press("Escape");
  await help.waitFor({ state: "detached" });
  await t.shots(page, program, "fennick2-button-mapping");

  // Switched off, the input's choice is closed, and a choice that still reaches it sends nothing.
  await mapping.getByRole("switch", { name: "Top Button", exact: true }).click();
  await program.savedConfig("the top button off", (body) => setOf(body)?.bindings_left.ButtonTop?.is_enabled === false);
  await waitFor("the choice closed", () => topAction.isDisabled());
  await topAction.evaluate((select) => {
    select.value = "A";
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
  assert.equal(await topAction.inputValue(), "Screenshot");
  // A choice the input is not offered sends nothing either.
  const grip = mapping.getByRole("combobox", { name: "Middle to Little Finger Assign an action" });
  await grip.evaluate((select) => {
    select.add(new Option("A", "A"));
    select.value = "A";
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
  assert.deepEqual(callsOf(page, "fennick2_assign_action").map((c) => c.args),
    [{ id, isLeft: true, bindingSetId: "Main", inputMethod: "ButtonTop", action: "Screenshot" }]);
  // The joystick's switch turns off both of its axes.
  await mapping.getByRole("switch", { name: "Joystick", exact: true }).click();
  await program.savedConfig("both joystick axes off", (body) =>
    setOf(body)?.bindings_left.JoystickX?.is_enabled === false && setOf(body)?.bindings_left.JoystickY?.is_enabled === false);
  assert.deepEqual(callsOf(page, "fennick2_switch_input").map((c) => [c.args.inputMethod, c.args.isEnabled]),
    [["ButtonTop", false], ["JoystickX", false], ["JoystickY", false]]);
  await mapping.getByRole("button", { name: "Switch to Right >" }).click();
  await page.locator("section.mapping[data-side=Right]").getByRole("heading", { name: "Right Glove" }).waitFor();
  assert.equal(await page.getByRole("combobox", { name: "Top Button Assign an action", exact: true }).inputValue(), "B");
  await page.getByRole("button", { name: "< Switch to Left" }).click();
  await mapping.getByRole("button", { name: "Reset mapping" }).click();
  await program.savedConfig("the mapping reset", (body) => {
    const binding = setOf(body)?.bindings_left.ButtonTop;
    return binding === undefined || (binding.is_enabled && binding.action === "B");
  });
  await waitFor("the reset shown", async () => (await topAction.inputValue()) === "B" && !(await topAction.isDisabled()));

  // Adjustment: the index finger's sensitivity, sent on release and saved as its threshold.
  await page.getByRole("tab", { name: "Adjustment" }).click();
  await left.getByRole("slider", { name: "Left Index Finger Sensitivity", exact: true }).fill("0.35");
  await program.savedConfig("the trigger threshold", (body) =>
    body.fennick2.glove_configs[`${id}_LEFT`]?.controller.finger.trigger_threshold === 0.69);
  await left.getByRole("slider", { name: "Left Deadzone", exact: true }).fill("0.25");
  await left.getByText("Deadzone: 0.25").waitFor();
  await t.shots(page, program, "fennick2-controller-adjustment");

  // Joystick calibration of the left hand: center, range, front.
  await left.locator("[data-panel=joystick]").getByRole("button", { name: "Calibrate" }).click();
  const joystick = page.getByRole("dialog", { name: "Joystick Calibration (Left)" });
  await joystick.getByText("We will perform calibration to determine the center value and forward direction of the joystick.").waitFor();
  await t.shots(page, program, "joystick-calibration");
  await joystick.getByRole("button", { name: "Start" }).click();
  await joystick.getByRole("heading", { name: "Center Calibration" }).waitFor();
  await moveStick(130, 131);
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Range Calibration" }).waitFor();
  await t.shots(page, program, "joystick-calibration-range");
  for (const [x, y] of [[10, 131], [250, 131], [130, 5], [130, 245]]) await moveStick(x, y);
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Front Calibration" }).waitFor();
  await moveStick(130, 240);
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Calibration Complete" }).waitFor();
  await joystick.getByRole("button", { name: "Finish" }).click();
  await joystick.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "fennick2_calibrate_joystick").map((c) => c.args),
    ["Center", "Idle", "Front"].map((phase) => ({ id, phase, isLeftEnabled: true, isRightEnabled: false })));
  const saved = await program.savedConfig("the joystick calibration", (body) => {
    const stick = body.fennick2.glove_configs[`${id}_LEFT`]?.controller.quorix.joystick;
    return stick?.center_x === 130 && stick.front_y === 240;
  });
  const stick = saved.fennick2.glove_configs[`${id}_LEFT`].controller.quorix.joystick;
  assert.deepEqual([stick.center_y, stick.front_x, stick.min_x, stick.max_x, stick.min_y, stick.max_y], [131, 130, 10, 250, 5, 245]);
  assert.equal(stick.deadzone, 0.25);

  // A joystick calibration closed after its range keeps the calibration in use: the stick,
  // pushed forward, still reads forward.
  await left.locator("[data-panel=joystick]").getByRole("button", { name: "Calibrate" }).click();
  await joystick.getByRole("button", { name: "Start" }).click();
  await moveStick(200, 200);
  await joystick.getByRole("button", { name: "Calibration" }).click();
  await joystick.getByRole("heading", { name: "Range Calibration" }).waitFor();
  await moveStick(100, 100);
  await joystick.getByRole("button", { name: "Close" }).click();
  await joystick.waitFor({ state: "detached" });
  await moveStick(130, 240);
  const dot = left.locator("[data-panel=joystick] .dot");
  await waitFor("the stick read forward", async () => parseFloat(await dot.evaluate((e) => e.style.top)) < 30);
  assert.deepEqual(callsOf(page, "fennick2_calibrate_joystick").slice(3).map((c) => c.args.phase), ["Center", "Idle"]);

  // Trigger calibration: pressed, then released.
  await left.locator("[data-panel=trigger]").getByRole("button", { name: "Calibrate" }).click();
  const trigger = page.getByRole("dialog", { name: "Trigger Calibration (Left)" });
  await trigger.getByText("Press the trigger and then press the confirm button.").waitFor();
  await dongle.step({ action: "module", hand: "left", trigger: 240 });
  await settle();
  await t.shots(page, program, "trigger-calibration");
  await trigger.getByRole("button", { name: "Apply", exact: true }).click();
  await trigger.getByText("Slowly release your finger from the trigger, then press the confirm button.").waitFor();
  // The page moves on when it sends the command; the program takes the pressed value from its
  // first frame after running it. Released before that, the trigger's both ends read released.
  await program.waitLog(`fennick2_calibrate_trigger (id: ${id}, is_left: true, instruction: Max)`);
  await settle();
  await dongle.step({ action: "module", hand: "left", trigger: 12 });
  await settle();
  await trigger.getByRole("button", { name: "Apply & Complete" }).click();
  await trigger.waitFor({ state: "detached" });
  assert.deepEqual(callsOf(page, "fennick2_calibrate_trigger").map((c) => c.args.instruction), ["Max", "Min"]);
  await program.savedConfig("the trigger calibration", (body) => {
    const range = body.fennick2.glove_configs[`${id}_LEFT`]?.controller.quorix.trigger;
    return range?.max === 240 && range.min === 12;
  });

  // Each calibration switched the controller off while it ran and on again at its end.
  const switches = page.calls.filter((c) => /^fennick2_(dis|en)able_controller$/.test(c.cmd)).map((c) => c.cmd);
  assert.deepEqual(switches, Array(3).fill(["fennick2_disable_controller", "fennick2_enable_controller"]).flat());
});
