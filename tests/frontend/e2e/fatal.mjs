// The fatal-error view: once the key-value store's file cannot be opened (a folder that cannot
// give way stands in its place), the page's first-run query takes the fatal-error path; the view
// covers the page in both languages, opens the log folder and quits the program.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { join } from "node:path";
import { INSTALLED, waitFor, walk, writeFiles } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  await page.getByRole("heading", { name: "Connect your dongle" }).waitFor();

  rmSync(join(program.dataDir, "data"));
  writeFiles(program.dataDir, { "data/keep": "" });
  await page.reload();
  const view = page.getByRole("alertdialog", { name: "Fatal Error Occurred" });
  await view.getByText("A fatal error has occurred. Please send the log file to the developer.").waitFor();
  assert.match(program.log(), /ERROR tessaron::prelude::error\] Failed to unwrap optional value \(/);
  await program.invoke("config_set_lang", { lang: "JaJP" });
  await page.getByRole("alertdialog", { name: "致命的なエラー" }).getByRole("button", { name: "Tessaronを終了" }).waitFor();
  await program.invoke("config_set_lang", { lang: "EnUS" });
  await t.shots(page, program, "fatal");

  await view.getByRole("button", { name: "Open the log file" }).click();
  const opened = `xdg-open ${join(program.dataDir, "log")}\n`;
  await waitFor("the log folder opened", () => program.toolCalls().includes(opened));
  page.programEnds = true;
  await view.getByRole("button", { name: "Quit Tessaron" }).click();
  assert.deepEqual(await program.exitStatus(), { code: 0, signal: null });
});
