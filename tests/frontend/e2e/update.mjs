// The update dialog against a local update site: a newer version opens it by itself with its
// release notes in the page's language; after that the site offers the running version, and
// "Check for Updates" in the settings answers that the program is up to date.
import assert from "node:assert/strict";
import { INSTALLED, walk } from "./support/session.mjs";
import { startUpdateSite } from "./support/update-site.mjs";

const NOTES = { en: "## What's new\n\n- **Faster** pairing", ja: "## 新機能\n\n- ペアリングの**高速化**" };

await walk(async (t) => {
  const site = await startUpdateSite(t);
  site.offer("99.0.0", NOTES);
  const program = await t.start({ files: INSTALLED, env: site.env });
  const version = await program.invoke("plugin:app|version");
  const page = await t.open(program);

  const dialog = page.getByRole("dialog", { name: /^(Release Notes|リリースノート)$/ });
  await dialog.getByRole("heading", { name: "Tessaron v99.0.0 is available" }).waitFor();
  await dialog.getByRole("heading", { name: "What's new" }).waitFor();
  assert.equal(await dialog.locator("strong").innerText(), "Faster");
  await program.invoke("config_set_lang", { lang: "JaJP" });
  await dialog.getByRole("heading", { name: "新機能" }).waitFor();
  await program.invoke("config_set_lang", { lang: "EnUS" });
  await dialog.getByRole("heading", { name: "What's new" }).waitFor();
  await t.shots(page, program, "update-available");
  await dialog.getByRole("button", { name: "Notify Later" }).click();
  await dialog.waitFor({ state: "detached" });

  site.offer(version, NOTES);
  await page.getByRole("button", { name: "Settings" }).click();
  await page.getByRole("button", { name: "Check for Updates" }).click();
  await dialog.getByRole("heading", { name: "Your Tessaron is up to date." }).waitFor();
  await dialog.getByText(`v${version}`, { exact: true }).waitFor();
  await t.shots(page, program, "update-latest");
  await dialog.getByText("Close", { exact: true }).click();
  await dialog.waitFor({ state: "detached" });
  // Asked at the page's activation and at each opening of the dialog.
  assert.equal(site.requests().match(/^\/bin\/Tessaron\/latest\.json /gm)?.length, 3);
});
