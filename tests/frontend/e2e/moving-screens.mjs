// What the moving screens cost the page, counted against the real program and the dongle
// simulator: three.js is not loaded on the home screen, only with the screen that draws
// hands; the live hands are drawn when what they show changes and not for every state
// message; and a hidden page keeps no device-state socket, gets no events (the core holds
// them) and draws and changes nothing, until it is shown again and catches up.
import assert from "node:assert/strict";
import { INSTALLED, walk, waitFor } from "./support/session.mjs";

// Runs in the page before its own script: counts the 3D drawings (three.js clears the canvas
// once a drawing), the device-state messages, the core's events and the changes to the page,
// and lets the walk hide the page as a window of the desktop would.
function probe() {
  const counts = (window.__counts = { draws: 0, states: 0, events: 0, mutations: 0 });
  const clear = WebGL2RenderingContext.prototype.clear;
  WebGL2RenderingContext.prototype.clear = function (...args) {
    counts.draws += 1;
    return clear.apply(this, args);
  };
  const stateSockets = (window.__stateSockets = []);
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(url, ...rest) {
      super(url, ...rest);
      const events = String(url).includes("/__bridge/events");
      if (!events) stateSockets.push(this);
      this.addEventListener("message", (m) => {
        counts[events ? "events" : "states"] += 1;
      });
    }
  };
  let hidden = false;
  Object.defineProperty(Document.prototype, "hidden", { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
  window.__setHidden = (value) => {
    hidden = value;
    document.dispatchEvent(new Event("visibilitychange"));
  };
  new MutationObserver((records) => (counts.mutations += records.length)).observe(document, {
    subtree: true, childList: true, attributes: true, characterData: true,
  });
}

const counts = (page) => page.evaluate(() => ({ ...window.__counts }));
// Until the page has received `more` further messages of that kind.
async function waitMessages(page, kind, more) {
  const from = (await counts(page))[kind];
  await waitFor(`${more} more ${kind}`, async () => (await counts(page))[kind] >= from + more);
}
// Two animation frames: a drawing asked for before is done.
const frames = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program, { init: probe });
  // Whether any script the page has loaded so far is three.js's.
  const loadedThree = async () => {
    const urls = await page.evaluate(() => performance.getEntriesByType("resource").map((e) => e.name).filter((n) => n.endsWith(".js")));
    assert.ok(urls.length > 0, "no script loaded");
    const texts = await Promise.all(urls.map((url) => fetch(url).then((r) => r.text())));
    return texts.some((text) => text.includes("isWebGLRenderer"));
  };
  await page.getByRole("button", { name: "Settings" }).waitFor();
  assert.equal(await loadedThree(), false, "three.js is loaded on the home screen");

  const dongle = await t.plug(program);
  const side = (name) => page.locator(`.side .hand[data-side=${name}]`);
  await side("Left").getByText("80%").waitFor();
  await page.locator(".view[data-drawn=true] canvas").waitFor();
  assert.equal(await loadedThree(), true, "three.js came with the live hands");

  // Nothing that the hands show changes: many state messages, no drawing.
  await dongle.step({ action: "disconnect", hand: "both" });
  await side("Left").getByText("Not Connected").waitFor();
  await side("Right").getByText("Not Connected").waitFor();
  await frames(page);
  const still = await counts(page);
  await waitMessages(page, "states", 60);
  assert.equal((await counts(page)).draws, still.draws, "the still hands were drawn again");

  // Moving hands are drawn.
  await dongle.step({ action: "connect", hand: "both" });
  await side("Left").getByText("80%").waitFor();
  await dongle.step({ action: "pose", hand: "both", pose: "straight" });
  await program.invoke("fennick2_calibrate", { id: dongle.serial, phase: "Straight", isLeftEnabled: true, isRightEnabled: true });
  await dongle.step({ action: "pose", hand: "both", pose: "schedule" });
  const moving = await counts(page);
  await waitFor("the moving hands drawn", async () => (await counts(page)).draws >= moving.draws + 10);

  // Hidden: the state socket is closed and the core holds the page's events, so nothing
  // arrives and nothing is drawn or changed, although the glove moves and its battery runs
  // down. A second page, shown, counts the events the core goes on sending meanwhile.
  const battery = side("Left").locator(".battery");
  const shownBattery = await battery.textContent();
  const watcher = await t.open(program, { init: probe });
  await page.evaluate(() => window.__setHidden(true));
  await waitMessages(watcher, "events", 10);
  const hidden = await counts(page);
  assert.ok(await page.evaluate(() => window.__stateSockets.every((s) => s.readyState >= WebSocket.CLOSING)), "a state socket is open");
  await dongle.step({ action: "battery", hand: "left", level: 42 });
  await waitMessages(watcher, "events", 20);
  const after = await counts(page);
  assert.deepEqual([after.draws, after.states, after.events, after.mutations], [hidden.draws, hidden.states, hidden.events, hidden.mutations]);
  assert.equal(await battery.textContent(), shownBattery);
  await watcher.close();  // it may hold the state server, which serves one page at a time

  // Shown again, the page gets the events held for it, catches up and draws the hands.
  await page.evaluate(() => window.__setHidden(false));
  await waitMessages(page, "events", 1);
  await waitFor("the new battery level shown", async () => (await battery.textContent()) !== shownBattery);
  await waitFor("the hands drawn again", async () => (await counts(page)).draws > after.draws);
});
