// The first-generation glove's hand calibration once "Start" is pressed: the controller is
// switched off, then the finger target takes the bend and the straight pose, the wrist target
// its one straight-wrist pose, each as a timed step whose end sends the step's command. A
// command the glove rejects stops the run on that step and says so. The controller is switched
// on again exactly once, whether the run finishes or the dialog closes part-way.
import type { FennickCalibrationPhase, WristCalibrationPhase } from "../../bindings/commands";
import { runTimedStep, type GaugeFrame } from "../device/timedStep";

export type CalibrationTarget = "Finger" | "Wrist";
export type CalibrationStepId = "Bend" | "Straight" | "Wrist";

export interface FennickCalibrationCommands {
  disable: () => Promise<unknown>;
  enable: () => Promise<unknown>;
  calibrate: (phase: FennickCalibrationPhase, isLeftEnabled: boolean, isRightEnabled: boolean) => Promise<unknown>;
  wristState: (phase: WristCalibrationPhase) => Promise<unknown>;
  wristCalibrate: () => Promise<unknown>;
}

export interface CalibrationView {
  step: CalibrationStepId;
  gauge: GaugeFrame;
  /** The glove rejected a command: the run stays here. */
  failed: boolean;
}

/** The pause between one step's command and the next step. */
export const NEXT_STEP_MS = 500;

export class FingerCalibrationRun {
  private stopGauge: (() => void) | null = null;
  private next: ReturnType<typeof setTimeout> | null = null;
  private started = false;
  private ended = false;

  constructor(
    private readonly send: FennickCalibrationCommands,
    private readonly target: CalibrationTarget,
    private readonly hands: { left: boolean; right: boolean },
    private readonly onview: (view: CalibrationView) => void,
    /** Every step went through: the dialog closes. */
    private readonly onfinish: () => void,
  ) {}

  /** "Start" of the introduction. */
  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    const first: CalibrationStepId = this.target === "Finger" ? "Bend" : "Wrist";
    const prepare = async () => {
      await this.send.disable();
      if (this.target === "Wrist") await this.send.wristState("Calibrating");
    };
    try {
      await prepare();
    } catch {
      this.fail(first);
      return;
    }
    if (!this.ended) this.run(first);
  }

  /** The dialog closes, or is taken down. */
  end(): void {
    if (this.ended) return;
    this.ended = true;
    this.stopGauge?.();
    if (this.next !== null) clearTimeout(this.next);
    if (this.started) this.send.enable().catch(() => {});
  }

  private run(step: CalibrationStepId): void {
    this.stopGauge = runTimedStep(
      (gauge) => this.onview({ step, gauge, failed: false }),
      () => void this.finishStep(step),
    );
  }

  private async finishStep(step: CalibrationStepId): Promise<void> {
    try {
      await (step === "Wrist" ? this.send.wristCalibrate() : this.send.calibrate(step, this.hands.left, this.hands.right));
    } catch {
      this.fail(step);
      return;
    }
    if (this.ended) return;
    this.next = setTimeout(() => {
      this.next = null;
      if (step === "Bend") {
        this.run("Straight");
        return;
      }
      this.end();
      this.onfinish();
    }, NEXT_STEP_MS);
  }

  private fail(step: CalibrationStepId): void {
    if (this.ended) return;
    this.onview({ step, gauge: { calibrating: true, fill: 0 }, failed: true });
  }
}
