import { beforeEach, describe, expect, it } from "vitest";
import type { TutorialPhase } from "../../bindings/commands";
import { TutorialFlow, backOf, hasClose, hasNext, isPutOffThisRun, skipOf, type TutorialStep } from "./tutorial";

type Call = ["request", TutorialPhase | null] | ["haptics", boolean];

describe("tutorial", () => {
  let calls: Call[];
  let steps: TutorialStep[];
  let closed: number;
  const open = (phase: TutorialPhase, at?: TutorialStep) => {
    const flow = new TutorialFlow(
      {
        requestOnNextLaunch: (p) => (calls.push(["request", p]), Promise.resolve(null)),
        switchHapticsTemporary: (on) => (calls.push(["haptics", on]), Promise.reject(new Error("no glove"))),
      },
      phase,
      (s) => steps.push(s),
      () => closed++,
    );
    flow.open();
    if (at) flow.step = at;
    return flow;
  };

  beforeEach(() => {
    calls = [];
    steps = [];
    closed = 0;
  });

  it("opens at the start of its part, marks itself for the next launch and mutes the glove", () => {
    expect(open("Basic").step).toBe("Welcome");
    expect(open("VR").step).toBe("VRInstruction");
    expect(calls).toEqual([["request", "Basic"], ["haptics", false], ["request", "VR"], ["haptics", false]]);
  });

  it("walks the basic part and the VR part with Next, moving the marker to VR as the VR part begins", () => {
    const flow = open("Basic");
    while (hasNext(flow.step)) flow.next();
    expect(steps).toEqual([
      "PairingInstruction", "Pairing", "PairingComplete", "CalibrationInstruction", "Calibration", "Controller",
      "JoystickCheck", "TriggerCheck", "SetupComplete", "InstallDriver", "LaunchSteamVR",
      "TrackerPairingInstructionLeft", "TrackerPairingLeft", "TrackerPairingInstructionRight", "TrackerPairingRight",
      "CheckVR", "VRSetupComplete",
    ]);
    expect(calls).toEqual([["request", "Basic"], ["haptics", false], ["request", "VR"]]);
  });

  // [opened with, phase, back, skip]
  const targets: [TutorialPhase, TutorialStep, TutorialStep | undefined, TutorialStep | undefined][] = [
    ["Basic", "Welcome", undefined, undefined],
    ["Basic", "Pairing", "PairingInstruction", "CalibrationInstruction"],
    ["Basic", "PairingComplete", "Pairing", "CalibrationInstruction"],
    ["Basic", "CalibrationInstruction", "Pairing", undefined],
    ["Basic", "TriggerCheck", "Controller", undefined],
    ["Basic", "VRInstruction", "SetupComplete", undefined],
    ["VR", "VRInstruction", undefined, undefined],
    ["Basic", "InstallDriver", "SetupComplete", undefined],
    ["VR", "InstallDriver", "VRInstruction", undefined],
    ["Basic", "TrackerPairingInstructionLeft", "LaunchSteamVR", "TrackerPairingInstructionRight"],
    ["Basic", "TrackerPairingInstructionRight", "TrackerPairingInstructionLeft", "CheckVR"],
    ["Basic", "TrackerPairingRight", "TrackerPairingInstructionRight", undefined],
    ["Basic", "VRSetupComplete", "CheckVR", undefined],
  ];
  it.each(targets)("opened with %s, %s goes back to %s and skips to %s", (phase, step, back, skip) => {
    expect(backOf(step, phase)).toBe(back);
    expect(skipOf(step)).toBe(skip);
    const flow = open(phase, step);
    flow.goBack();
    expect(flow.step).toBe(back ?? step);
  });

  it("shows the close button everywhere but the calibration, the tracker pairings and the confirmation", () => {
    const flow = open("Basic");
    const without: TutorialStep[] = [];
    for (;;) {
      if (!hasClose(flow.step)) without.push(flow.step);
      if (!hasNext(flow.step)) break;
      flow.next();
    }
    expect(without).toEqual(["Calibration", "TrackerPairingLeft", "TrackerPairingRight"]);
    flow.askToExit();
    expect(hasClose(flow.step)).toBe(false);
  });

  it("asks before exiting; Back of the confirmation returns to the phase left", () => {
    const flow = open("Basic", "Controller");
    flow.askToExit();
    expect(flow.step).toBe("ConfirmExit");
    flow.stay();
    expect(flow.step).toBe("Controller");
    expect(closed).toBe(0);
  });

  it("finishes only from its last phase", () => {
    const flow = open("VR", "CheckVR");
    flow.finish();
    expect(closed).toBe(0);
    expect(calls.slice(2)).toEqual([]);
  });

  it("put off, stays off for the rest of the run while its marker is kept", () => {
    expect(isPutOffThisRun()).toBe(false);
    open("Basic", "InstallDriver").putOff();
    expect(isPutOffThisRun()).toBe(true);
  });

  // How the tutorial ends, and what it tells the core after opening: leaving it and finishing
  // it clear the marker, so it does not start again; a screen that goes away keeps it.
  const endings: [string, TutorialPhase, TutorialStep, (flow: TutorialFlow) => void, Call[]][] = [
    ["Exit of the confirmation", "Basic", "Controller", (f) => (f.askToExit(), f.exit()), [["request", null], ["haptics", true]]],
    ["Close of the last phase", "VR", "VRSetupComplete", (f) => f.finish(), [["request", null], ["haptics", true]]],
    ["its screen going away, twice", "Basic", "Pairing", (f) => (f.close(), f.close()), [["haptics", true]]],
    ["Set Up VR Later", "VR", "InstallDriver", (f) => f.putOff(), [["haptics", true]]],
  ];
  it.each(endings)("%s closes it once and unmutes the glove", (_, phase, at, end, expected) => {
    const flow = open(phase, at);
    end(flow);
    expect(closed).toBe(1);
    expect(calls.slice(2)).toEqual(expected);
  });
});
