import { describe, expect, it } from "vitest";
import type { DeviceInfo, SelectedDevice } from "../bindings/commands";
import { chooseScreen, type ScreenChoice, type ScreenHold } from "./deviceOnScreen";

const device = (id: string): SelectedDevice => ({ id, kind: "Fennick2" });
const listed = (...ids: string[]) => ids.map((id) => ({ id }) as DeviceInfo);
const D1 = device("D1");
const D2 = device("D2");
const held = (away: boolean): ScreenHold => ({ id: "D1", away });

describe("device on screen", () => {
  // [what, selected, listed ids, on screen, hold, expected choice]
  const cases: [string, SelectedDevice | null, string[], SelectedDevice | null, ScreenHold | null, ScreenChoice][] = [
    ["the selected device without a hold", D1, ["D1"], null, null, { shown: D1, hold: null, select: null }],
    ["a device that leaves unheld closes its screen", null, [], D1, null, { shown: null, hold: null, select: null }],
    ["the held device still listed keeps its hold", D1, ["D1"], D1, held(false), { shown: D1, hold: held(false), select: null }],
    ["the held device unlisted keeps its screen and is away", null, [], D1, held(false), { shown: D1, hold: held(true), select: null }],
    ["another device selected while the held one is away", D2, ["D2"], D1, held(true), { shown: D1, hold: held(true), select: null }],
    ["the held device back but not selected is selected again", null, ["D1"], D1, held(true), { shown: D1, hold: held(true), select: "D1" }],
    ["back while another device is selected", D2, ["D2", "D1"], D1, held(true), { shown: D1, hold: held(true), select: "D1" }],
    ["back and selected ends the hold", D1, ["D1"], D1, held(true), { shown: D1, hold: null, select: null }],
    ["a hold of a device not on screen changes nothing", null, [], D2, held(false), { shown: null, hold: held(false), select: null }],
  ];
  it.each(cases)("%s", (_what, selected, ids, onScreen, hold, expected) => {
    expect(chooseScreen(selected, listed(...ids), onScreen, hold)).toEqual(expected);
  });

  it("gives back the same hold while it does not change, so the main view stores nothing anew", () => {
    const waiting = held(false);
    const away = held(true);
    expect(chooseScreen(D1, listed("D1"), D1, waiting).hold).toBe(waiting);
    expect(chooseScreen(null, [], D1, away).hold).toBe(away);
    expect(chooseScreen(null, listed("D1"), D1, away).hold).toBe(away);
  });

  it("follows a flashed dongle's replug from start to end", () => {
    let hold: ScreenHold | null = held(false);
    let onScreen: SelectedDevice | null = D1;
    const asked: string[] = [];
    // The port is lent, the flashed dongle is away (the core drops the selection), then back
    // as a new device: first unselected, then selected as the page asked.
    const states: [SelectedDevice | null, string[]][] = [[D1, ["D1"]], [null, []], [null, ["D1"]], [D1, ["D1"]], [null, []]];
    const shown = states.map(([selected, ids]) => {
      const choice = chooseScreen(selected, listed(...ids), onScreen, hold);
      ({ hold, shown: onScreen } = choice);
      if (choice.select) asked.push(choice.select);
      return onScreen?.id ?? null;
    });
    // Once back, the device leaving again closes its screen as any other.
    expect(shown).toEqual(["D1", "D1", "D1", "D1", null]);
    expect(asked).toEqual(["D1"]);
    expect(hold).toBeNull();
  });
});
