// End-to-end: the real program (no display) serves the embedded page; headless Chromium loads
// it with the browser key from bridge.json and must show the home screen without a single
// console error (a content-security-policy violation is one).
// Usage: node page-loads.mjs <tessaron binary> [artifact dir]
import { createRequire } from "node:module";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const require = createRequire(new URL("../../../frontend/package.json", import.meta.url));
const { chromium } = require("playwright-core");

const [binary, artifacts] = process.argv.slice(2);
const home = mkdtempSync(join(tmpdir(), "tessaron-page-"));
const env = {
  ...process.env,
  TESSARON_DATA_DIR: join(home, "data"),
  XDG_RUNTIME_DIR: join(home, "run"),
  XDG_CONFIG_HOME: join(home, "config"),
  HOME: home,
};
delete env.DISPLAY;
delete env.WAYLAND_DISPLAY;
mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });

const program = spawn(binary, [], { env, stdio: "ignore" });
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"],
});

const failures = [];
try {
  const file = join(env.XDG_RUNTIME_DIR, "tessaron", "bridge.json");
  for (let i = 0; i < 200 && !existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
  const bridge = JSON.parse(readFileSync(file, "utf8"));

  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  page.on("console", (m) => m.type() === "error" && failures.push(`console: ${m.text()}`));
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  await page.addInitScript((key) => {
    window.__TESSARON_BRIDGE__ = { key, label: "main" };
  }, bridge.key);
  await page.goto(bridge.url);

  // Visible only after the core's first "app-state".
  await page.waitForSelector("h1.product", { timeout: 10000 });
  const rootClass = await page.evaluate(() => document.documentElement.className);
  if (!/^(light|dark)-theme$/.test(rootClass)) failures.push(`root class ${JSON.stringify(rootClass)}`);
  const fontsLoaded = await page.evaluate(async () => {
    await document.fonts.ready;
    return document.fonts.check('500 20px "Jost"');
  });
  if (!fontsLoaded) failures.push("the heading font did not load");
  if (artifacts) {
    mkdirSync(artifacts, { recursive: true });
    await page.screenshot({ path: join(artifacts, `home-${rootClass}.png`) });
  }
} catch (e) {
  failures.push(String(e));
} finally {
  await browser.close();
  program.kill("SIGTERM");
  rmSync(home, { recursive: true, force: true });
}

for (const f of failures) console.error(f);
console.log(failures.length ? "0 passed, 1 failed" : "1 passed, 0 failed");
process.exit(failures.length ? 1 : 0);
