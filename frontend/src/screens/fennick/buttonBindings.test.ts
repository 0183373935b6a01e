import { describe, expect, it } from "vitest";
import { en } from "../../i18n/en";
import { ja } from "../../i18n/ja";
import { bindingAfter, bindingRows, methodLabel, methodsOf, slotChoices, slotEnabled, slotsOf, takenInputs, takenNotices, type BindingRow, type InputMethod } from "./buttonBindings";

const row = (action: string): BindingRow => bindingRows.find((r) => r.action === action)!;

describe("button binding rows", () => {
  it("list the eleven actions with their slot counts", () => {
    expect(bindingRows.map((r) => [r.action, r.slots])).toEqual([
      ["Trigger", 2], ["Grip", 2], ["A", 1], ["B", 1], ["Sys", 1], ["JoystickClick", 1], ["Trackpad", 1],
      ["Screenshot", 1], ["FingerBendSwitch", 1], ["WristCalibrate", 1], ["VrcGestureSwitch", 1],
    ]);
  });

  it.each([
    ["Trigger", "glove", ["ButtonDistal", "ButtonProximal", "ButtonBottom", "JoystickButton", "IndexFinger"]],
    ["Sys", "quorix", ["ButtonUpper", "ButtonLower", "SystemUpper", "SystemLower", "JoystickButton", "Buttons", "ButtonBody"]],
    ["Sys", "glove", ["ButtonDistal", "ButtonProximal", "ButtonBottom", "JoystickButton", "ButtonBody"]],
    ["JoystickClick", "quorix", ["ButtonUpper", "ButtonLower", "SystemUpper", "SystemLower", "JoystickButton"]],
    ["Trackpad", "quorix", ["ButtonUpper", "ButtonLower", "SystemUpper", "SystemLower", "JoystickButton", "Buttons", "ThumbFinger"]],
    ["Trackpad", "glove", ["ButtonDistal", "ButtonProximal", "ButtonBottom", "JoystickButton", "ThumbFinger"]],
  ] as const)("%s on the %s list takes the base inputs and its own", (action, list, methods) => {
    expect(methodsOf(row(action), list)).toEqual(methods);
  });
});

describe("binding slots", () => {
  it("a later slot waits for the earlier ones", () => {
    expect(slotEnabled([null, null], 0)).toBe(true);
    expect(slotEnabled([null, null], 1)).toBe(false);
    expect(slotEnabled(["IndexFinger", null], 1)).toBe(true);
  });

  it("a slot offers only what no other slot of its row holds", () => {
    const slots = slotsOf(row("Trigger"), ["IndexFinger", "ButtonBottom"]);
    expect(slotChoices(row("Trigger"), "glove", slots, 0)).toEqual(["ButtonDistal", "ButtonProximal", "JoystickButton", "IndexFinger"]);
    expect(slotChoices(row("Trigger"), "glove", slots, 1)).toEqual(["ButtonDistal", "ButtonProximal", "ButtonBottom", "JoystickButton"]);
  });

  it.each([
    ["the first slot", [], 0, "IndexFinger", ["IndexFinger"]],
    ["the second slot", ["IndexFinger"], 1, "ButtonBottom", ["IndexFinger", "ButtonBottom"]],
    ["a slot replaced", ["IndexFinger", "ButtonBottom"], 1, "JoystickButton", ["IndexFinger", "JoystickButton"]],
    ["the first slot cleared", ["IndexFinger", "ButtonBottom"], 0, "", ["ButtonBottom"]],
    ["the last slot cleared", ["IndexFinger", "ButtonBottom"], 1, "", ["IndexFinger"]],
  ] as const)("%s sends the filled slots in order", (_, binding, index, choice, sent) => {
    expect(bindingAfter(row("Trigger"), "glove", binding, index, choice)).toEqual(sent);
  });

  it.each([
    ["an input of the other list", "glove", [], 0, "ButtonUpper"],
    ["an input the row does not take", "glove", [], 0, "ThumbFinger"],
    ["an input another slot holds", "glove", ["IndexFinger"], 1, "IndexFinger"],
    ["a slot whose earlier one is empty", "glove", [], 1, "IndexFinger"],
    ["a slot the row does not have", "glove", ["IndexFinger", "ButtonBottom"], 2, "JoystickButton"],
    ["a negative slot", "quorix", [], -1, "Buttons"],
    ["no input at all", "quorix", [], 0, "Nothing"],
  ] as const)("%s sends nothing", (_, list, binding, index, choice) => {
    expect(bindingAfter(row("Trigger"), list, binding, index, choice)).toBeNull();
  });
});

describe("inputs a new binding takes from other actions", () => {
  // The glove's default bindings of a few rows, and a gesture switch on the pairing button.
  const bindings: Record<string, InputMethod[]> = {
    Trigger: ["IndexFinger"], Grip: ["ThreeFingers", "ButtonBottom"], A: ["ButtonDistal"], B: ["ButtonBottom"],
    Sys: ["ButtonBody"], VrcGestureSwitch: ["ButtonBody", "ButtonBottom"],
  };
  const bindingOf = (r: BindingRow) => bindings[r.action] ?? [];
  const taken = (action: string, next: InputMethod[]) =>
    takenInputs(row(action), next, bindingOf).map(({ row: r, method }) => [r.action, method]);

  it.each([
    ["one action loses it", "Sys", ["ButtonDistal"], [["A", "ButtonDistal"]]],
    ["every action that holds it loses it", "A", ["ButtonBottom"], [["Grip", "ButtonBottom"], ["B", "ButtonBottom"]]],
    ["both inputs of a two-slot row", "Trigger", ["ButtonDistal", "ButtonBody"], [["A", "ButtonDistal"], ["Sys", "ButtonBody"]]],
    ["its own binding is not taken", "B", ["ButtonBottom"], [["Grip", "ButtonBottom"]]],
    ["an input nobody holds", "A", ["JoystickButton"], []],
    ["a cleared slot takes nothing", "A", [], []],
    ["the gesture switch takes only from itself", "VrcGestureSwitch", ["ButtonDistal"], []],
    ["nor is taken from by the others", "JoystickClick", ["ButtonBody"], [["Sys", "ButtonBody"]]],
  ] as const)("%s", (_, action, next, expected) => {
    expect(taken(action, [...next])).toEqual(expected);
  });

  it("are named to the user by input and action, in each language, on one line", () => {
    const lost = [{ row: row("B"), method: "ButtonBottom" as const }, { row: row("FingerBendSwitch"), method: "ButtonDistal" as const }];
    expect(takenNotices(lost, true, en.buttonBindings)).toEqual([
      "Bottom Button is no longer assigned to B Button.",
      "Top Right Button is no longer assigned to Enable/disable input with finger bending.",
    ]);
    expect(takenNotices(lost, false, ja.buttonBindings)).toEqual([
      "Bボタンから下ボタンの割り当てを外しました。",
      "指の曲げによる入力の有効・無効を切り替えから左上ボタンの割り当てを外しました。",
    ]);
  });
});

describe("input names", () => {
  it.each([
    ["ButtonDistal", true, "topRightButton"],
    ["ButtonDistal", false, "topLeftButton"],
    ["ButtonProximal", true, "topLeftButton"],
    ["ButtonProximal", false, "topRightButton"],
    ["ButtonBody", false, "pairingButton"],
    ["Buttons", true, "quorixButtons"],
  ] as const)("%s on the %s hand reads %s", (method, isLeft, key) => {
    expect(methodLabel(method, isLeft)).toBe(key);
  });
});
