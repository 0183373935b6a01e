// The settings screen against the real program: theme and language switch the page and reach
// the file "config" through the save task; valid ports and addresses are saved; invalid ones
// send no command and leave the file as it was.
import assert from "node:assert/strict";
import { INSTALLED, walk } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  await page.getByRole("button", { name: "Settings" }).click();
  await page.getByRole("heading", { name: "Settings", exact: true }).waitFor();
  await t.shots(page, program, "settings");

  const theme = page.getByRole("combobox", { name: /^(Color Theme|カラーテーマ)$/ });
  for (const value of ["Dark", "Light"]) {
    await theme.selectOption(value);
    await page.waitForFunction((c) => document.documentElement.className === c, `${value.toLowerCase()}-theme`);
    await program.savedConfig(`color theme ${value}`, (body) => body.interface_prefs.color_theme === value);
  }

  const language = page.getByRole("combobox", { name: /^(Language|言語)$/ });
  for (const [value, settings, colorTheme] of [["JaJP", "設定", "カラーテーマ"], ["EnUS", "Settings", "Color Theme"]]) {
    await language.selectOption(value);
    await page.getByRole("heading", { name: settings, exact: true }).waitFor();
    await page.getByText(colorTheme, { exact: true }).waitFor();
    await program.savedConfig(`language ${value}`, (body) => body.interface_prefs.lang === value);
  }

  const field = (label) => page.getByRole("textbox", { name: label });
  const valid = [
    ["MotionBuilder Port", "25800", "motionbuilder_port", 25800],
    ["MotionBuilder IP address", "192.168.0.10", "motionbuilder_ip", "192.168.0.10"],
    ["Virtual Motion Capture Port", "40123", "vmc_port", 40123],
    ["Virtual Motion Capture IP address", "10.0.0.255", "vmc_ip", "10.0.0.255"],
  ];
  for (const [label, text, key, saved] of valid) {
    await field(label).fill(text);
    await program.savedConfig(`${key} ${saved}`, (body) => body[key] === saved);
  }
  const before = program.config();

  const sentBefore = page.calls.length;
  const invalid = [
    ["MotionBuilder IP address", "300.1.1.1"],
    ["MotionBuilder IP address", "192.168.0"],
    ["Virtual Motion Capture IP address", "10.0.0.2.5"],
    ["Virtual Motion Capture IP address", "a.b.c.d"],
    ["Virtual Motion Capture IP address", ""],
    ["MotionBuilder Port", "abc"],
    ["Virtual Motion Capture Port", ""],
  ];
  for (const [label, text] of invalid) {
    await field(label).fill(text);
    assert.equal(await field(label).getAttribute("aria-invalid"), "true", `${label} ${JSON.stringify(text)}`);
  }
  // A valid change after them: once it is saved, anything sent before it would be saved too.
  await page.getByRole("switch", { name: "Enable Virtual Motion Capture Protocol" }).click();
  const after = await program.savedConfig("VMC enabled", (body) => body.is_vmc_enabled === true);
  assert.deepEqual(page.calls.slice(sentBefore), [{ cmd: "config_set_is_vmc_enabled", args: { isEnabled: true } }]);
  assert.deepEqual(after, { ...before, is_vmc_enabled: true });
});
