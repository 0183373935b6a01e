// A configuration written by a newer version, with no copy of the current version beside it:
// the page asks before going on, and "Proceed" lets the next save keep the newer file as
// "config28" and rewrite "config" in the current version.
import assert from "node:assert/strict";
import { INSTALLED, nextAnswer, walk } from "./support/session.mjs";

const NEWER_BODY = { vmc_port: 40000, added_by_a_later_version: true };
const NEWER = `28\n${JSON.stringify(NEWER_BODY)}`;

await walk(async (t) => {
  const program = await t.start({ files: { ...INSTALLED, "data/config": NEWER } });
  const page = await t.open(program);
  const dialog = page.getByRole("dialog", { name: "Incompatible configuration file detected" });
  await dialog.getByText("If you continue, some settings may be initialized.", { exact: false }).waitFor();
  assert.equal(program.dataFile("config"), NEWER, "the newer file is kept until the user agrees");

  const confirmed = nextAnswer(page, "confirm_config_downgrade");
  await dialog.getByRole("button", { name: "Proceed" }).click();
  assert.deepEqual(await confirmed, { ok: true, value: null });
  await dialog.waitFor({ state: "detached" });
  await program.savedConfig("rewritten in the current version", () => program.dataFile("config").startsWith("27\n"));
  const kept = program.dataFile("config28");
  assert.ok(kept?.startsWith("28\n"), `config28: ${kept}`);
  assert.deepEqual(JSON.parse(kept.slice(3)), NEWER_BODY);
});
