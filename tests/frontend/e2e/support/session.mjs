// What every browser walk shares: the real program in a fresh home folder (data, run-time and
// config folders of its own, fake desktop tools on PATH), headless Chromium pointed at the page
// the program serves, the bridge for set-up steps, and screenshots.
// A walk is `await walk(async (t) => { ... })`; a thrown error fails it.
// Usage of every walk: node <walk>.mjs <tessaron binary> [artifact dir]
// A failed walk leaves a screenshot of each of its pages in the artifact dir. With
// TESSARON_WALK_SHOTS=1 a walk also saves its screens in both themes there, for people to look
// at: no check reads them, and on two cores they took about a sixth of the walks' time.
import { createRequire } from "node:module";
import { spawn } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";

const require = createRequire(new URL("../../../../frontend/package.json", import.meta.url));
const { chromium } = require("playwright-core");

// A bound on each wait for a step's event, never a pause: the walks share a loaded machine with
// other tests, and on a slow one the program's start alone took over 30 s at a load of five a
// core.
export const TIMEOUT = 60000;

// The data folder of an installed program: the first run done, and a USB driver recorded that
// is no older than the one the program brings (so neither first-run nor driver dialog opens).
export const INSTALLED = { "data/data": JSON.stringify({ a: "", e: 999999 }, null, 2) };

export const sourceDir = new URL("../../../../", import.meta.url).pathname;

// The saved configuration of a program whose glove tutorial is done (or was left), so that it
// does not open over the screens a walk is about: the defaults as the program writes them,
// made once per walk by a program of its own, with the tutorial marker cleared.
let tutorialDoneConfig = null;
async function configWithTutorialDone(binary, home) {
  if (tutorialDoneConfig) return tutorialDoneConfig;
  const program = new Program(binary, home, { files: INSTALLED });
  try {
    await program.connect();
    await program.invoke("config_set_is_vrc_osc_enabled", { isEnabled: false });
    const body = await program.savedConfig("the defaults", () => true);
    const text = program.dataFile("config");
    body.fennick2.tutorial_phase = null;
    tutorialDoneConfig = `${text.slice(0, text.indexOf("\n"))}\n${JSON.stringify(body)}`;
  } finally {
    await program.stop();
  }
  return tutorialDoneConfig;
}

export async function waitFor(what, probe, timeout = TIMEOUT) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The live hand view's left and right halves as pictures, once two pictures in a row agree
// (the hands have come to rest on the pose the gloves hold).
export async function settledHalves(page) {
  const box = await page.locator(".view canvas").boundingBox();
  const half = (i) => page.screenshot({ clip: { x: box.x + (i * box.width) / 2, y: box.y, width: box.width / 2, height: box.height } });
  let last = null;
  return waitFor("the hands at rest", async () => {
    const now = [await half(0), await half(1)];
    const settled = last && now.every((shot, i) => shot.equals(last[i]));
    last = now;
    return settled ? now : null;
  });
}

export function readText(path) {
  try {
    return readFileSync(path, "utf8");
  } catch {
    return null;
  }
}

export function writeFiles(root, files) {
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, name)), { recursive: true });
    writeFileSync(join(root, name), text);
  }
}

// Stand-ins for the desktop tools the program starts: each records its arguments and ends with
// its status, 0 unless a walk's `tools` option gives another. vrpathreg is there only where a
// walk names it, in a Steam library that holds SteamVR.
const FAKE_TOOLS = { pkexec: 0, "xdg-open": 0 };

// A fake tool that records its arguments in tools.log and ends with the status.
function writeFakeTool(home, tool, status) {
  const path = tool === "vrpathreg" ? steamVrTool(home) : join(home, "bin", tool);
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, `#!/bin/sh\necho "${tool} $*" >> '${join(home, "tools.log")}'\nexit ${status}\n`);
  chmodSync(path, 0o755);
}

// SteamVR put in place after the start, as by a user who installs it while the program runs.
export const installSteamVr = (program) => writeFakeTool(program.home, "vrpathreg", 0);

function steamVrTool(home) {
  const library = join(home, "steam-library");
  writeFiles(home, {
    "share/Steam/steamapps/libraryfolders.vdf":
      `"libraryfolders"\n{\n  "0"\n  {\n    "path"  "${library}"\n    "apps"\n    {\n      "250820"  "1"\n    }\n  }\n}\n`,
  });
  return join(library, "steamapps", "common", "SteamVR", "bin", "vrpathreg.sh");
}

// One simulated dongle (tools/dongle-sim, named by $DONGLE_SIM) on its own pseudo-terminal,
// listed to the program through the simulated port list while it runs. Steps go over its
// control channel: `await dongle.step({action: "battery", hand: "left", level: 55})`.
class Dongle {
  constructor(portsFile, serial, args, recordFile = null) {
    if (!process.env.DONGLE_SIM) throw new Error("DONGLE_SIM names no simulator");
    this.serial = serial;
    this.recordFile = recordFile;
    this.process = spawn(process.env.DONGLE_SIM, ["--ports-file", portsFile, "--serial", serial, "--control", "-", ...args], {
      stdio: ["pipe", "pipe", "inherit"],
    });
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.lines = [];
    this.waiting = [];
    let buffer = "";
    this.process.stdout.on("data", (chunk) => {
      buffer += chunk;
      for (let i; (i = buffer.indexOf("\n")) >= 0; buffer = buffer.slice(i + 1)) {
        const line = buffer.slice(0, i);
        const waiter = this.waiting.shift();
        if (waiter) waiter(line);
        else this.lines.push(line);
      }
    });
  }

  nextLine() {
    const line = this.lines.shift();
    if (line !== undefined) return Promise.resolve(line);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("the simulator did not answer")), TIMEOUT);
      this.waiting.push((l) => (clearTimeout(timer), resolve(l)));
    });
  }

  // The pseudo-terminal's name, the simulator's first line.
  ready() {
    return (this.port ??= this.nextLine());
  }

  async step(step) {
    await this.ready();
    this.process.stdin.write(`${JSON.stringify(step)}\n`);
    const answer = await this.nextLine();
    if (answer !== "ok") throw new Error(`simulator step ${JSON.stringify(step)}: ${answer}`);
  }

  // The requests of one kind the dongle has received so far (with a record file only).
  // A line that crosses a page of the file can be read half written: only ended lines count.
  requests(name) {
    const text = readText(this.recordFile) ?? "";
    const lines = text.slice(0, text.lastIndexOf("\n") + 1).split("\n").filter(Boolean);
    return lines.map((line) => JSON.parse(line)).filter((r) => r.request === name);
  }

  async unplug() {
    if (this.process.exitCode !== null || this.process.signalCode !== null) return;
    this.process.kill("SIGTERM");
    await this.exited;
  }
}

// The companion VR driver's double (support/vr-driver.py): it names the gloves' device
// indices, answers tracker requests and prints each request of the program as a JSON line
// {"kind": ..., ...}, the first being {"kind": "ready"} once it is connected. `args` are more
// options of the double, e.g. ["--controller-input"].
class VrDriver {
  constructor(program, args = []) {
    // The double comes from the Python tests' package (tests/support), imported as `support`.
    this.process = spawn("/usr/bin/python3", [join(dirname(new URL(import.meta.url).pathname), "vr-driver.py"), join(program.home, "run"), ...args], {
      stdio: ["ignore", "pipe", "inherit"],
      env: { ...process.env, PYTHONPATH: join(sourceDir, "tests") },
    });
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.seen = [];
    this.waiting = new Set();
    let buffer = "";
    this.process.stdout.on("data", (chunk) => {
      buffer += chunk;
      for (let i; (i = buffer.indexOf("\n")) >= 0; buffer = buffer.slice(i + 1)) {
        this.seen.push(buffer.slice(0, i));
        for (const check of this.waiting) check();
      }
    });
  }

  // The first request of that kind the driver got (since the start) that satisfies the check.
  waitRequest(kind, check = () => true) {
    const find = () => this.requests(kind).find(check);
    return new Promise((resolve, reject) => {
      const look = () => {
        const found = find();
        if (found === undefined) return;
        this.waiting.delete(look);
        clearTimeout(timer);
        resolve(found);
      };
      const timer = setTimeout(() => {
        this.waiting.delete(look);
        reject(new Error(`the VR driver got no ${kind} request as expected; its last lines:\n${this.seen.slice(-20).join("\n")}`));
      }, TIMEOUT);
      this.waiting.add(look);
      look();
    });
  }

  // The program's requests of one kind, as the driver got them.
  requests(kind) {
    return this.seen.map((l) => JSON.parse(l)).filter((r) => r.kind === kind);
  }

  async stop() {
    if (this.process.exitCode !== null || this.process.signalCode !== null) return;
    this.process.kill("SIGTERM");
    await this.exited;
  }
}

class Program {
  constructor(binary, home, { files = {}, env = {}, tools = {} }) {
    this.home = home;
    this.portsFile = join(home, "ports.json");
    this.dataDir = join(home, "data");
    mkdirSync(join(home, "run"), { mode: 0o700 });
    mkdirSync(join(home, "bin"));
    for (const [tool, status] of Object.entries({ ...FAKE_TOOLS, ...tools })) writeFakeTool(home, tool, status);
    writeFiles(home, files);
    this.env = {
      ...process.env,
      TESSARON_DATA_DIR: this.dataDir,
      XDG_RUNTIME_DIR: join(home, "run"),
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_DATA_HOME: join(home, "share"),
      HOME: home,
      PATH: `${join(home, "bin")}:${process.env.PATH}`,
      TESSARON_SIMULATED_PORTS: this.portsFile,
      ...env,
    };
    delete this.env.DISPLAY;
    delete this.env.WAYLAND_DISPLAY;
    this.process = spawn(binary, [], { env: this.env, stdio: "ignore" });
    this.exited = new Promise((resolve) => this.process.on("exit", (code, signal) => resolve({ code, signal })));
  }

  async connect() {
    const file = join(this.home, "run", "tessaron", "bridge.json");
    this.bridge = JSON.parse(await waitFor("bridge.json", () => readText(file)));
  }

  // A command over the bridge, as the page would send it; for set-up steps only.
  async invoke(cmd, args = {}) {
    const response = await fetch(new URL("__bridge/invoke", this.bridge.url), {
      method: "POST",
      headers: { "X-Tessaron-Key": this.bridge.key, "Content-Type": "application/json" },
      body: JSON.stringify({ cmd, args }),
      signal: AbortSignal.timeout(TIMEOUT),
    }).catch((e) => {
      throw new Error(`${cmd}: no answer (${e.message})`);  // a program that stops answering fails the walk
    });
    const answer = await response.json();
    if (!answer.ok) throw new Error(`${cmd} failed: ${JSON.stringify(answer.error)}`);
    return answer.value;
  }

  dataFile(name) {
    return readText(join(this.dataDir, name));
  }

  // The body of "config" (the version line stripped), or null while there is none.
  config() {
    const text = this.dataFile("config");
    return text === null ? null : JSON.parse(text.slice(text.indexOf("\n") + 1));
  }

  // Polls until the saved configuration satisfies the check; returns it.
  savedConfig(what, check) {
    return waitFor(`the saved configuration: ${what}`, () => {
      const body = this.config();
      return body !== null && check(body) ? body : null;
    });
  }

  log() {
    return readText(join(this.dataDir, "log", "app.log")) ?? "";
  }

  // Waits for a line of the program's log that contains the text.
  waitLog(text) {
    return waitFor(`the log line "${text}"`, () => this.log().includes(text));
  }

  toolCalls() {
    return readText(join(this.home, "tools.log")) ?? "";
  }

  // The exit status once the program has ended by itself.
  exitStatus() {
    return Promise.race([
      this.exited,
      new Promise((_, reject) => setTimeout(() => reject(new Error("the program did not end")), TIMEOUT)),
    ]);
  }

  async stop() {
    if (this.process.exitCode !== null || this.process.signalCode !== null) return;
    this.process.kill("SIGTERM");
    const timer = setTimeout(() => this.process.kill("SIGKILL"), 10000);
    await this.exited;
    clearTimeout(timer);
  }
}

// Pages of the walk, shown on failure as <walk>-failure-<n>.png.
const openPages = [];

// What the page's calls meet once the program has quit: refused or reset, no answer, or (a call
// whose socket the quitting program closed while it was being connected) not connected.
const LOST_CONNECTION = /net::ERR_(CONNECTION_REFUSED|CONNECTION_RESET|EMPTY_RESPONSE|SOCKET_NOT_CONNECTED)/;

// Console errors (a content-security-policy violation is one) and script errors fail the walk,
// apart from lost connections once the walk has set `page.programEnds`; every command the page
// sends is kept in `calls` as {cmd, args}. `init` runs in the page before its own script: a
// function, or a function and its argument as [function, argument].
async function openPage(browser, program, failures, { init } = {}) {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  openPages.push(page);
  page.setDefaultTimeout(TIMEOUT);
  page.calls = [];
  page.on("console", (m) => {
    if (m.type() !== "error" || (page.programEnds && LOST_CONNECTION.test(m.text()))) return;
    failures.push(`console: ${m.text()}`);
  });
  page.on("pageerror", (e) => failures.push(`page error: ${e.message}`));
  page.on("request", (r) => {
    if (r.method() === "POST" && r.url().endsWith("/__bridge/invoke")) page.calls.push(JSON.parse(r.postData()));
  });
  await page.addInitScript((key) => {
    window.__TESSARON_BRIDGE__ = { key, label: "main" };
  }, program.bridge.key);
  if (init) await page.addInitScript(...[init].flat());
  await page.goto(program.bridge.url);
  // Visible only after the core's first "app-state".
  await page.waitForSelector(".window > *");
  return page;
}

// The answer the page got for its next call of cmd (start waiting before the action).
export function nextAnswer(page, cmd) {
  return page
    .waitForResponse((r) => r.url().endsWith("/__bridge/invoke") && JSON.parse(r.request().postData()).cmd === cmd)
    .then((r) => r.json());
}

export const callsOf = (page, cmd) => page.calls.filter((c) => c.cmd === cmd);

async function failureShots(artifacts) {
  if (!artifacts) return;
  mkdirSync(artifacts, { recursive: true });
  const name = basename(process.argv[1], ".mjs");
  for (const [i, page] of openPages.entries()) {
    await page.screenshot({ path: join(artifacts, `${name}-failure-${i}.png`) }).catch(() => {});
  }
}

export async function walk(body) {
  const [binary, artifacts] = process.argv.slice(2);
  const cleanups = [];
  const failures = [];
  const programs = [];
  // The browser's own output, kept so that a browser that ends under a walk says why.
  const browserLog = [];
  let closing = false;
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    // /dev/shm is small on some machines; Chromium's shared memory then goes to the temp folder.
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"],
    // The browser needs no system bus; one it holds would abort it when the bus goes away.
    env: { ...process.env, DBUS_SYSTEM_BUS_ADDRESS: "unix:path=/nonexistent/system_bus_socket" },
    logger: {
      isEnabled: (name) => name === "browser",
      log: (name, severity, message) => browserLog.push(`${severity}: ${message}`),
    },
  });
  browser.on("disconnected", () => {
    if (!closing) failures.push(`the browser ended during the walk; its last output:\n${browserLog.slice(-40).join("\n")}`);
  });
  const t = {
    // Runs at the end of the walk, the latest first.
    defer: (cleanup) => cleanups.push(cleanup),
    tempDir() {
      const dir = mkdtempSync(join(tmpdir(), "tessaron-walk-"));
      t.defer(() => rmSync(dir, { recursive: true, force: true }));
      return dir;
    },
    // The program in a new home folder; `files` are written into it first, e.g.
    // {"data/config": "..."}, `env` is added to its environment and `tools` sets the exit
    // status of fake tools, e.g. {pkexec: 126, vrpathreg: 1}. Without a configuration of the
    // walk's own, the glove tutorial is done, unless `tutorial` is true.
    async start(options = {}) {
      const files = { ...options.files };
      if (!files["data/config"] && !options.tutorial) files["data/config"] = await configWithTutorialDone(binary, t.tempDir());
      const program = new Program(binary, t.tempDir(), { ...options, files });
      programs.push(program);
      t.defer(() => program.stop());
      await program.connect();
      return program;
    },
    // The page of the program; `init` (see openPage) runs in it before the page's own script.
    open: (program, options) => openPage(browser, program, failures, options),
    // A simulated dongle plugged into the program; `args` are more simulator options, e.g.
    // ["--hands", "left"]. It is unplugged at the end of the walk unless the walk does it.
    // With `record` it keeps the requests it receives, for `dongle.requests(name)`.
    async plug(program, { serial = "SIM-WALK-1", args = [], record = false } = {}) {
      const file = record ? join(program.home, `requests-${serial}.jsonl`) : null;
      const dongle = new Dongle(program.portsFile, serial, file ? [...args, "--record", file] : args, file);
      t.defer(() => dongle.unplug());
      await dongle.ready();
      return dongle;
    },
    // The companion VR driver's double on the program's sockets (see vr-driver.py).
    async vrDriver(program, { args = [] } = {}) {
      const driver = new VrDriver(program, args);
      t.defer(() => driver.stop());
      await driver.waitRequest("ready");
      return driver;
    },
    // With TESSARON_WALK_SHOTS=1, the page in the dark and then the light theme, as
    // <name>-dark.png and <name>-light.png; the theme preference is left at "System".
    async shots(page, program, name) {
      if (!artifacts || process.env.TESSARON_WALK_SHOTS !== "1") return;
      mkdirSync(artifacts, { recursive: true });
      for (const theme of ["Dark", "Light"]) {
        await program.invoke("config_set_color_theme", { theme });
        const rootClass = `${theme.toLowerCase()}-theme`;
        await page.waitForFunction((c) => document.documentElement.className === c, rootClass);
        await page.evaluate(() => document.fonts.ready);
        await page.screenshot({ path: join(artifacts, `${name}-${theme.toLowerCase()}.png`), animations: "disabled" });
      }
      await program.invoke("config_set_color_theme", { theme: "System" });
    },
  };
  try {
    await body(t);
  } catch (e) {
    failures.push(e?.stack ?? String(e));
    for (const program of programs) {
      failures.push(`the end of the program's log:\n${program.log().split("\n").slice(-80).join("\n")}`);
    }
    await failureShots(artifacts);
  } finally {
    closing = true;
    await browser.close();
    for (const cleanup of cleanups.reverse()) {
      try {
        await cleanup();
      } catch (e) {
        failures.push(`clean-up: ${e}`);
      }
    }
  }
  for (const f of failures) console.error(f);
  console.log(failures.length ? "0 passed, 1 failed" : "1 passed, 0 failed");
  process.exit(failures.length ? 1 : 0);
}
