// The glove's tutorial as a walk through phases: where "Next", "Back" and "Skip" lead from
// each, which phases have a close button (it asks to exit first), and what the tutorial
// tells the core on the way: the next-launch marker and the temporary haptics switch.
import type { TutorialPhase } from "../../bindings/commands";

export type TutorialStep =
  | "Welcome"
  | "PairingInstruction"
  | "Pairing"
  | "PairingComplete"
  | "CalibrationInstruction"
  | "Calibration"
  | "Controller"
  | "JoystickCheck"
  | "TriggerCheck"
  | "SetupComplete"
  | "VRInstruction"
  | "InstallDriver"
  | "LaunchSteamVR"
  | "TrackerPairingInstructionLeft"
  | "TrackerPairingLeft"
  | "TrackerPairingInstructionRight"
  | "TrackerPairingRight"
  | "CheckVR"
  | "VRSetupComplete"
  | "ConfirmExit";

interface StepRow {
  next?: TutorialStep;
  /** The Back target; the VR introduction and the add-on step differ when opened at "VR". */
  back?: TutorialStep | ((openedAtVr: boolean) => TutorialStep | undefined);
  skip?: TutorialStep;
  /** Has its own buttons instead of the close button. */
  noClose?: boolean;
  /** The first phases of the VR part: reaching one moves the marker to "VR". */
  vr?: boolean;
}

const STEPS: Record<TutorialStep, StepRow> = {
  Welcome: { next: "PairingInstruction" },
  PairingInstruction: { next: "Pairing", back: "Welcome" },
  Pairing: { next: "PairingComplete", back: "PairingInstruction", skip: "CalibrationInstruction" },
  PairingComplete: { next: "CalibrationInstruction", back: "Pairing", skip: "CalibrationInstruction" },
  CalibrationInstruction: { next: "Calibration", back: "Pairing" },
  Calibration: { next: "Controller", noClose: true },
  Controller: { next: "JoystickCheck", back: "CalibrationInstruction" },
  JoystickCheck: { next: "TriggerCheck", back: "Controller" },
  TriggerCheck: { next: "SetupComplete", back: "Controller" },
  SetupComplete: { next: "InstallDriver", back: "TriggerCheck" },
  VRInstruction: { next: "InstallDriver", back: (atVr) => (atVr ? undefined : "SetupComplete"), vr: true },
  InstallDriver: { next: "LaunchSteamVR", back: (atVr) => (atVr ? "VRInstruction" : "SetupComplete"), vr: true },
  LaunchSteamVR: { next: "TrackerPairingInstructionLeft", back: "InstallDriver" },
  TrackerPairingInstructionLeft: { next: "TrackerPairingLeft", back: "LaunchSteamVR", skip: "TrackerPairingInstructionRight" },
  TrackerPairingLeft: { next: "TrackerPairingInstructionRight", back: "TrackerPairingInstructionLeft", noClose: true },
  TrackerPairingInstructionRight: { next: "TrackerPairingRight", back: "TrackerPairingInstructionLeft", skip: "CheckVR" },
  TrackerPairingRight: { next: "CheckVR", back: "TrackerPairingInstructionRight", noClose: true },
  CheckVR: { next: "VRSetupComplete", back: "TrackerPairingInstructionRight" },
  VRSetupComplete: { back: "CheckVR" },
  ConfirmExit: { noClose: true },
};

/** Where "Back" leads from a phase, if anywhere. */
export function backOf(step: TutorialStep, openedWith: TutorialPhase): TutorialStep | undefined {
  const back = STEPS[step].back;
  return typeof back === "function" ? back(openedWith === "VR") : back;
}

export const skipOf = (step: TutorialStep): TutorialStep | undefined => STEPS[step].skip;

export const hasNext = (step: TutorialStep): boolean => STEPS[step].next !== undefined;

export const hasClose = (step: TutorialStep): boolean => !STEPS[step].noClose;

// "Set Up VR Later" in this run of the program: the marker keeps the VR part for the next
// launch, but a device screen that opens again meanwhile (the glove plugged in again) does not
// bring the tutorial back by itself.
let putOffThisRun = false;
export const isPutOffThisRun = (): boolean => putOffThisRun;

export interface TutorialCommands {
  requestOnNextLaunch: (phase: TutorialPhase | null) => Promise<unknown>;
  switchHapticsTemporary: (isEnabled: boolean) => Promise<unknown>;
}

export class TutorialFlow {
  step: TutorialStep;
  /** The phase the exit confirmation goes back to. */
  private left: TutorialStep | null = null;
  private marker: TutorialPhase | null;
  private closed = false;

  constructor(
    private readonly send: TutorialCommands,
    readonly openedWith: TutorialPhase,
    private readonly onstep: (step: TutorialStep) => void,
    private readonly onclose: () => void,
  ) {
    this.step = openedWith === "VR" ? "VRInstruction" : "Welcome";
    this.marker = openedWith;
  }

  /** Marks the tutorial for the next launch and mutes the glove while it shows. */
  open(): void {
    this.quietly(this.send.requestOnNextLaunch(this.openedWith));
    this.quietly(this.send.switchHapticsTemporary(false));
  }

  next(): void {
    const next = STEPS[this.step].next;
    if (next) this.go(next);
  }

  goBack(): void {
    const back = backOf(this.step, this.openedWith);
    if (back) this.go(back);
  }

  goSkip(): void {
    const skip = skipOf(this.step);
    if (skip) this.go(skip);
  }

  /** The close button (and "Later"): asks first, remembering where it was. */
  askToExit(): void {
    if (this.step === "ConfirmExit") return;
    this.left = this.step;
    this.go("ConfirmExit");
  }

  /** "Back" of the exit confirmation. */
  stay(): void {
    if (this.step === "ConfirmExit" && this.left) this.go(this.left);
  }

  /** "Exit" of the confirmation: the tutorial does not come back at the next launch. */
  exit(): void {
    this.clearMarker();
    this.close();
  }

  /** "Close" of the last phase. Finishing counts as done, like leaving: the tutorial does
   * not start again at the next launch. */
  finish(): void {
    if (this.step !== "VRSetupComplete") return;
    this.clearMarker();
    this.close();
  }

  /** "Set Up VR Later": closes with the marker kept, not to come back by itself in this run. */
  putOff(): void {
    putOffThisRun = true;
    this.close();
  }

  /** The glove's haptics come back however the tutorial ends (also when its screen goes). */
  close(): void {
    if (this.closed) return;
    this.closed = true;
    this.quietly(this.send.switchHapticsTemporary(true));
    this.onclose();
  }

  private clearMarker(): void {
    this.marker = null;
    this.quietly(this.send.requestOnNextLaunch(null));
  }

  private go(step: TutorialStep): void {
    this.step = step;
    if (STEPS[step].vr && this.marker !== "VR") {
      this.marker = "VR";
      this.quietly(this.send.requestOnNextLaunch("VR"));
    }
    this.onstep(step);
  }

  private quietly(sent: Promise<unknown>): void {
    sent.catch(() => {});
  }
}
