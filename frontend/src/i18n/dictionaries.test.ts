import { describe, expect, it } from "vitest";
import { en } from "./en";
import { ja } from "./ja";

function flatten(value: object, prefix = ""): Map<string, unknown> {
  const out = new Map<string, unknown>();
  for (const [k, v] of Object.entries(value)) {
    const key = prefix + k;
    if (v !== null && typeof v === "object") for (const [kk, vv] of flatten(v, key + ".")) out.set(kk, vv);
    else out.set(key, v);
  }
  return out;
}

describe("text dictionaries", () => {
  const english = flatten(en);
  const japanese = flatten(ja);

  it("have the same keys", () => {
    expect([...japanese.keys()].sort()).toEqual([...english.keys()].sort());
  });

  it("have no empty texts", () => {
    for (const [name, texts] of [["en", english], ["ja", japanese]] as const)
      for (const [key, text] of texts) expect(typeof text === "string" && text.trim() !== "", `${name} ${key}`).toBe(true);
  });

  it("keep the quoted texts", () => {
    expect(en.appSettingsView.interface).toBe(" User Interface");
    expect(en.restart.restart).toBe("Quit");
    expect(en.tutorial.finish).toBe("Exit");
    expect(en.calibrationView.verlane.straightCalibration).toBe("Straight Calibraiton");
    expect(en.pairing.keepPressing).toBe("Keep pressing the pairing button until you hear a sound");
    expect(en.pairing.keepPressingVerlane).toBe("Keep pressing the pairing button until the LED changes color.");
    expect(en.joystickCalibration.turnTheStickAround).toBe("After turning the stick around several times, press \"Calibration\" button.");
    expect(en.triggerCalibration.max).toBe("Press the trigger and then press the confirm button.");
    expect(en.triggerCalibration.min).toBe("Slowly release your finger from the trigger, then press the confirm button.");
    expect(ja.deviceSettings.leftGlove).toBe("Left");
    expect(ja.home.connectYourDongle).toBe("ドングルを接続してください");
  });

  it("give the sheet's firmware waiting text as three numbered steps, the last holding the power button", () => {
    for (const dictionary of [en, ja])
      for (const steps of [dictionary.firmwareUpdateView.pleaseConnectLeftSheet, dictionary.firmwareUpdateView.pleaseConnectRightSheet]) {
        const lines = steps.split("\n");
        expect(lines.map((l) => l.slice(0, 3))).toEqual(["1. ", "2. ", "3. "]);
        expect(lines[2].slice(3)).toBe(dictionary.firmwareUpdateView.connectingSheet);
      }
  });

  it.each([
    ["calibrationView.verlane.straightCalibrationDescription", "Don't touch the sensors of Verlane.", "Verlaneのセンサーに触れないでください。"],
    ["calibrationView.verlane.bendCalibrationCaution", "Don't press the trigger button or grip button.", "トリガーボタンやグリップボタンを押さないでください。"],
    ["buttonBindings.aButton", "A Button", "Aボタン"],
    ["buttonBindings.bButton", "B Button", "Bボタン"],
    ["buttonBindings.trackpad", "Trackpad Click", "トラックパッドクリック"],
    ["buttonBindings.screenshot", "Take a screenshot in VR", "VRでスクリーンショットを撮る"],
    ["buttonBindings.joystick", "Joystick Button", "ジョイスティックボタン"],
    ["buttonBindings.builtinController", "Glove", "グローブ"],
    ["deviceSettings.useBuiltInController", "Use the existing input module", "既存の入力モジュールを使う"],
    ["firmwareUpdateView.connectingSheet", "Press and hold the power button.", "電源ボタンを長押ししてください。"],
    ["firmwareUpdateView.installingSheet", "Release the power button.", "電源ボタンを離してください。"],
    ["controller.trackpad", "Trackpad", "トラックパッド"],
    ["controller.noGesture", "No Gesture", "ジェスチャーなし"],
    ["controller.left", "Left", "左"],
    ["controller.right", "Right", "右"],
    ["buttonBindings.inputTaken", "{input} is no longer assigned to {action}.", "{action}から{input}の割り当てを外しました。"],
  ])("%s says what its screen shows", (key, english, japanese) => {
    expect(flatten(en).get(key)).toBe(english);
    expect(flatten(ja).get(key)).toBe(japanese);
  });
});
