// The first-generation glove's button bindings against the real program, in the window's
// default size (also its minimum), in English and Japanese and for both lists (the glove's and
// the Quorix module's): every label and select lies inside its hand's card, no label runs out
// of its box and no select is narrower than its longest choice. A choice that takes an input
// from another action says which action lost it, in both languages, and that action shows
// "None". The controller panel itself is in Japanese too: the hands, the trackpad and "no
// gesture".
import assert from "node:assert/strict";
import { INSTALLED, walk, waitFor } from "./support/session.mjs";
import { families } from "./support/families.mjs";

// What does not fit, as one line per fault; empty when every label and select fits its card.
const layoutFaults = (page) =>
  page.evaluate(() => {
    const faults = [];
    const slack = 0.5;
    const inside = (a, b) =>
      a.left >= b.left - slack && a.right <= b.right + slack && a.top >= b.top - slack && a.bottom <= b.bottom + slack;
    const overlap = (a, b) =>
      a.left < b.right - slack && b.left < a.right - slack && a.top < b.bottom - slack && b.top < a.bottom - slack;
    const px = (n) => `${Math.round(n)}px`;
    for (const card of document.querySelectorAll(".bindings .hand")) {
      const side = card.dataset.side;
      const box = card.getBoundingClientRect();
      if (box.left < -slack || box.right > document.documentElement.clientWidth + slack) faults.push(`${side} card leaves the window`);
      if (card.scrollWidth > card.clientWidth + slack) faults.push(`${side} card's content is ${px(card.scrollWidth)} wide in ${px(card.clientWidth)}`);
      for (const row of card.querySelectorAll(".row")) {
        const name = `${side} ${row.dataset.action}`;
        const label = row.querySelector(".label");
        const text = label.getBoundingClientRect();
        if (!inside(text, box)) faults.push(`${name}: its label leaves the card`);
        if (label.scrollWidth > label.clientWidth + slack) faults.push(`${name}: its label needs ${px(label.scrollWidth)}, has ${px(label.clientWidth)}`);
        for (const select of row.querySelectorAll("select")) {
          const rect = select.getBoundingClientRect();
          if (!inside(rect, box)) faults.push(`${select.ariaLabel} leaves the card`);
          if (overlap(rect, text)) faults.push(`${select.ariaLabel} lies over its label`);
          // The width the select takes by itself: that of its longest choice.
          const copy = select.cloneNode(true);
          copy.style.cssText = "position: absolute; visibility: hidden; width: auto; min-width: 0; max-width: none";
          select.parentElement.append(copy);
          const natural = copy.getBoundingClientRect().width;
          copy.remove();
          if (rect.width + slack < natural) faults.push(`${select.ariaLabel} is ${px(rect.width)} wide, its longest choice needs ${px(natural)}`);
        }
      }
    }
    return faults;
  });

await walk(async (t) => {
  const program = await t.start({ files: INSTALLED });
  const page = await t.open(program);
  const dongle = await t.plug(program, { args: families.fennick.plugArgs });
  const id = dongle.serial;
  await page.locator(".side .hand[data-side=Left]").getByText("%").waitFor();
  await page.getByRole("tab", { name: "Controller" }).click();
  await page.getByRole("button", { name: "Settings" }).click();
  await page.getByRole("button", { name: "Button Bindings" }).click();
  const hand = (side) => page.locator(`.bindings .hand[data-side=${side}]`);
  const slot = (side, action, n) => page.getByRole("combobox", { name: `${side} ${action} ${n}`, exact: true });
  await slot("Left", "A", 1).waitFor();

  // Every row fits in both languages and with either list.
  const language = async (lang, heading) => {
    await program.invoke("config_set_lang", { lang });
    await hand("Left").getByRole("heading", { name: heading, exact: true }).waitFor();
  };
  for (const [lang, left] of [["JaJP", "左"], ["EnUS", "Left"]]) {
    await language(lang, left);
    for (const list of ["quorix", "glove"]) {
      for (const side of ["Left", "Right"]) await hand(side).locator(".head select").selectOption(list);
      await page.evaluate(() => document.fonts.ready);
      assert.deepEqual(await layoutFaults(page), [], `${lang}, ${list} list`);
    }
  }

  // "Bottom Button" for A takes it from B (which has it by default): the page says so.
  await waitFor("B on the bottom button", async () => (await slot("Left", "B", 1).inputValue()) === "ButtonBottom");
  await slot("Left", "A", 1).selectOption("ButtonBottom");
  const notice = hand("Left").getByRole("status");
  await notice.getByText("Bottom Button is no longer assigned to B Button.", { exact: true }).waitFor();
  await program.savedConfig("B without its input", (body) => {
    const actions = body.fennick.glove_configs[`${id}_LEFT`]?.controller.input_builtin.actions;
    return JSON.stringify(actions?.A?.binding) === '["ButtonBottom"]' && actions?.B?.binding.length === 0;
  });
  await waitFor("B shown without an input", async () => (await slot("Left", "B", 1).inputValue()) === "");
  assert.equal(await hand("Right").locator(".taken p").count(), 0);
  await t.shots(page, program, "fennick-button-bindings-taken");

  // The notice follows the language; the next change clears it.
  await language("JaJP", "左");
  await notice.getByText("Bボタンから下ボタンの割り当てを外しました。", { exact: true }).waitFor();
  await slot("Left", "B", 1).selectOption("JoystickButton");
  await program.savedConfig("B on the joystick button", (body) =>
    JSON.stringify(body.fennick.glove_configs[`${id}_LEFT`]?.controller.input_builtin.actions.B?.binding) === '["JoystickButton"]');
  await notice.getByText("ジョイスティッククリックからジョイスティックボタンの割り当てを外しました。", { exact: true }).waitFor();
  assert.equal(await notice.locator("p").count(), 1);

  // The controller panel in Japanese: no English left in the hands' panels.
  await page.getByRole("button", { name: "ボタン割り当て" }).click();
  await page.getByRole("button", { name: "完了" }).click();
  const panel = (side) => page.locator(`section.controller .hand[data-side=${side}]`);
  await panel("Left").getByRole("heading", { name: "左", exact: true }).waitFor();
  await panel("Right").getByRole("heading", { name: "右", exact: true }).waitFor();
  await panel("Left").locator("li[data-input=Trackpad]").getByText("トラックパッド", { exact: true }).waitFor();
  for (const side of ["Left", "Right"]) {
    const shown = await panel(side).innerText();
    for (const english of ["Left", "Right", "Trackpad", "No Gesture"]) assert.ok(!shown.includes(english), `${side}: ${english} in ${shown}`);
  }
  await t.shots(page, program, "fennick-controller-ja");
});
