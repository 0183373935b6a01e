// The real program (no display) serves the embedded page; headless Chromium loads it with the
// browser key from bridge.json and must show the home screen without a single console error
// (a content-security-policy violation is one) and with its fonts; its endless animation stops
// for a reader who asks for reduced motion.
import assert from "node:assert/strict";
import { walk } from "./support/session.mjs";

await walk(async (t) => {
  const program = await t.start();
  const page = await t.open(program);
  await page.waitForSelector("h1.product");
  const rootClass = await page.evaluate(() => document.documentElement.className);
  if (!/^(light|dark)-theme$/.test(rootClass)) throw new Error(`root class ${JSON.stringify(rootClass)}`);
  const fontsLoaded = await page.evaluate(async () => {
    await document.fonts.ready;
    return document.fonts.check('500 20px "Jost"');
  });
  if (!fontsLoaded) throw new Error("the heading font did not load");

  const plug = page.locator(".dongle .plug");
  const animation = () => plug.evaluate((e) => getComputedStyle(e).animationName);
  assert.match(await animation(), /plug$/);  // the component's own, scoped name
  await page.emulateMedia({ reducedMotion: "reduce" });
  assert.equal(await animation(), "none");
});
