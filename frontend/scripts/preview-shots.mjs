// Development preview only: serves dist/ with `vite preview`, fakes the core inside the
// page (bridge key, event socket, command answers) and saves screenshots of the screens.
// Usage: node scripts/preview-shots.mjs <out-dir>
import { chromium } from "playwright-core";
import { preview } from "vite";
import { mkdirSync } from "node:fs";
import { join } from "node:path";

const out = process.argv[2] ?? "preview-shots";
mkdirSync(out, { recursive: true });

const server = await preview({ preview: { port: 0, host: "127.0.0.1" }, logLevel: "silent" });
const url = server.resolvedUrls.local[0];

const hand = (connection, battery, ping, charging = false) => ({
  id: "h", connection, version: { major: 1, minor: 2 }, ping, battery, is_charging: charging, sleep_dur: 10,
});
const devices = {
  device_info: [
    { id: "FK2-0001", summary: { Fennick2: { name: "My Fennick2", color: "Cyan", channel: 7, has_firmware_update: true, left: { device: hand("Connected", 82, 12.4) }, right: { device: hand("Connected", 15, 18.6, true) } } } },
    { id: "VL-0002", summary: { Verlane: { name: "Verlane", color: "Magenta", channel: null, has_firmware_update: false, left: { device: hand("Connected", null, 9) }, right: { device: hand("NotConnected", null, null) } } } },
  ],
  selected_device: null,
  selected_device_state: null,
};

function fakeCore({ theme, lang, events, state }) {
  window.__TESSARON_BRIDGE__ = { key: "0".repeat(64), label: "main" };
  const Real = window.WebSocket;
  window.WebSocket = class {
    constructor(u) {
      this.url = u;
      setTimeout(() => this.onopen?.(), 10);
      const send = (m) => this.onmessage?.({ data: JSON.stringify(m) });
      if (u.endsWith("/__bridge/events")) {
        setInterval(() => {
          send({ event: "app-state", payload: { color_theme: theme, lang } });
          send({ event: "device-state-server-connection-event", payload: { port: 4999, key: "k" } });
        }, 100);
        setTimeout(() => events.forEach((e) => send(e)), 300);
      } else setTimeout(() => send(state), 50);
    }
    send() {}
    close() {}
  };
  window.WebSocket.Real = Real;
}

const answers = (scenario) => ({
  is_debug_build: false,
  is_beta: scenario.beta ?? false,
  is_app_initialization_required: scenario.initialize ?? false,
  should_update_usb_driver: false,
  is_openvr_driver_installed: true,
  get_updater_target: "All",
  "plugin:app|version": "1.4.0",
  "plugin:autostart|is_enabled": true,
  "plugin:window|is_maximized": false,
  check_for_updates: {
    Available: { version: "1.5.0", release_note_en: "## What's new\n\n- Faster pairing\n- **Fixed** calibration on the left hand\n- [Full notes](https://tessaron.example/notes)", release_note_ja: "## 新機能\n\n- ペアリングの高速化\n- 左手のキャリブレーションを**修正**", date: null },
  },
});

const shots = [
  { name: "home-empty", state: { device_info: [], selected_device: null, selected_device_state: null } },
  { name: "home-devices", state: devices, beta: true },
  { name: "settings", state: devices, click: 'button[aria-label="Settings"], button[aria-label="設定"]' },
  { name: "first-run-terms", state: devices, initialize: true },
  { name: "first-run-done", state: devices, initialize: true, click: ['button:text-is("Accept")', 'button:text-is("Next")', 'button:text-is("Install")', 'button:text-is("Install")'] },
  { name: "settings-bottom", state: devices, click: ['button[aria-label="Settings"], button[aria-label="設定"]'], scroll: ".scroll" },
  { name: "update", state: devices, events: [{ event: "app-update-event", payload: true }] },
  { name: "downgrade", state: devices, events: [{ event: "config-downgrade-alert-event", payload: true }] },
  { name: "restart", state: devices, events: [{ event: "restart-request-event", payload: true }] },
  { name: "fatal-error", state: devices, events: [{ event: "fatal-error-event", payload: true }] },
  { name: "path-error", state: devices, events: [{ event: "app-path-error-event", payload: true }] },
];

const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1'],
});
const violations = [];
for (const theme of ["Dark", "Light"]) {
  for (const lang of ["EnUS", "JaJP"]) {
    for (const shot of shots) {
      if (lang === "JaJP" && shot.name === "first-run-done") continue;
      if (lang === "JaJP" && theme === "Light" && shot.name !== "settings" && shot.name !== "home-devices") continue;
      const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
      page.on("console", (m) => m.type() === "error" && violations.push(`${shot.name}: ${m.text()}`));
      await page.addInitScript(fakeCore, { theme, lang, events: shot.events ?? [], state: shot.state });
      const table = answers(shot);
      await page.route("**/__bridge/invoke", async (route) => {
        const { cmd } = route.request().postDataJSON();
        await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify({ ok: true, value: table[cmd] ?? null }) });
      });
      await page.goto(url);
      await page.waitForTimeout(700);
      for (const selector of [shot.click ?? []].flat()) {
        await page.click(selector);
        await page.waitForTimeout(250);
      }
      if (shot.scroll) await page.$eval(shot.scroll, (el) => el.scrollTo(0, el.scrollHeight));
      await page.waitForTimeout(500);
      await page.screenshot({ path: join(out, `${shot.name}-${theme.toLowerCase()}-${lang}.png`) });
      await page.close();
    }
  }
}
// Address and port fields: an invalid address sends nothing, a port sends its leading number.
{
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  await page.addInitScript(fakeCore, { theme: "Dark", lang: "EnUS", events: [], state: devices });
  const sent = [];
  await page.route("**/__bridge/invoke", async (route) => {
    const body = route.request().postDataJSON();
    if (body.cmd.startsWith("config_set_")) sent.push(body);
    await route.fulfill({ status: 200, contentType: "application/json", body: JSON.stringify({ ok: true, value: answers({})[body.cmd] ?? null }) });
  });
  await page.goto(url);
  await page.click('button[aria-label="Settings"]');
  await page.fill('input[aria-label="Virtual Motion Capture IP address"]', "300.1.1.1");
  await page.fill('input[aria-label="Virtual Motion Capture Port"]', "99999");
  await page.waitForTimeout(200);
  const afterInvalid = sent.filter((c) => c.cmd === "config_set_vmc_ip").length;
  await page.fill('input[aria-label="Virtual Motion Capture IP address"]', "192.168.0.10");
  await page.waitForTimeout(200);
  console.log("invalid address sends:", afterInvalid, "| sent:", JSON.stringify(sent));
  await page.close();
}
await browser.close();
await server.close();
console.log(violations.length ? violations.join("\n") : "no console errors");
