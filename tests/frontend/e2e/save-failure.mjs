// The notice of settings that cannot be saved: once the data folder sits on a full disk a
// change stays in the core's memory, and the page says so, with what to do, in both
// languages, until a save succeeds again. Needs root, to mount the small disk.
import { execFileSync } from "node:child_process";
import { closeSync, openSync, rmSync, writeSync } from "node:fs";
import { join } from "node:path";
import { walk } from "./support/session.mjs";

// Writes to the file until the disk takes not one byte more.
function fill(path) {
  const fd = openSync(path, "w");
  try {
    for (const size of [1 << 16, 1 << 12, 1]) {
      const chunk = Buffer.alloc(size);
      try {
        for (;;) writeSync(fd, chunk);
      } catch (e) {
        if (e.code !== "ENOSPC") throw e;
      }
    }
  } finally {
    closeSync(fd);
  }
}

await walk(async (t) => {
  const program = await t.start();
  const page = await t.open(program);
  await page.getByRole("heading", { name: "Connect your dongle" }).waitFor();

  // The running program's data folder becomes a full disk of 1 MiB.
  execFileSync("mount", ["-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs", program.dataDir]);
  t.defer(() => execFileSync("umount", ["-l", program.dataDir]));
  const filler = join(program.dataDir, "filler");
  fill(filler);

  await program.invoke("config_set_vmc_port", { port: 40124 });
  const notice = page.getByRole("alert", { name: "Your settings cannot be saved" });
  await notice.getByText("free some space on that disk and they are saved").waitFor();
  await t.shots(page, program, "save-failure");
  await program.invoke("config_set_lang", { lang: "JaJP" });
  await page.getByRole("alert", { name: "設定を保存できません" })
    .getByText("そのディスクの空き容量を増やすと保存されます").waitFor();
  await program.invoke("config_set_lang", { lang: "EnUS" });

  rmSync(filler);  // space again: the next retry saves, and the notice goes
  await notice.waitFor({ state: "detached" });
  await program.savedConfig("the change kept in memory", (body) => body.vmc_port === 40124);
});
