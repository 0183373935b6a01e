// The first-generation glove's hand calibration once "Start" is pressed: the controller is
// switched off, then the finger target takes the bend and the straight pose, the wrist target
// its one straight-wrist pose, each a timed step whose end sends the step's command. A command
// the glove rejects stops the run on that step and says so. The controller is switched on
// again exactly once, whether the run finishes or the dialog closes part-way.
import type { FennickCalibrationPhase, WristCalibrationPhase } from "../../bindings/commands";
import { TimedCalibration, type TimedCalibrationStep, type TimedCalibrationView } from "../device/timedCalibration";

export type CalibrationTarget = "Finger" | "Wrist";
export type CalibrationStepId = "Bend" | "Straight" | "Wrist";
export type CalibrationView = TimedCalibrationView<CalibrationStepId>;

export interface FennickCalibrationCommands {
  disable: () => Promise<unknown>;
  enable: () => Promise<unknown>;
  calibrate: (phase: FennickCalibrationPhase, isLeftEnabled: boolean, isRightEnabled: boolean) => Promise<unknown>;
  wristState: (phase: WristCalibrationPhase) => Promise<unknown>;
  wristCalibrate: () => Promise<unknown>;
}

export class FingerCalibrationRun {
  private timed: TimedCalibration<CalibrationStepId> | null = null;
  private started = false;
  private ended = false;

  constructor(
    private readonly send: FennickCalibrationCommands,
    private readonly target: CalibrationTarget,
    private readonly hands: { left: boolean; right: boolean },
    private readonly onview: (view: CalibrationView) => void,
    /** Every step went through: the dialog shows the result. */
    private readonly onfinish: () => void,
  ) {}

  /** "Start" of the introduction. */
  async start(): Promise<void> {
    if (this.started) return;
    this.started = true;
    const steps = this.steps();
    try {
      await this.send.disable();
      if (this.target === "Wrist") await this.send.wristState("Calibrating");
    } catch {
      if (!this.ended) this.onview({ step: steps[0].id, gauge: { calibrating: false, fill: 0 }, failed: true });
      return;
    }
    if (this.ended) return;
    this.timed = new TimedCalibration(steps, this.onview, () => {
      this.end();
      this.onfinish();
    });
    this.timed.start();
  }

  /** The dialog closes, or is taken down. */
  end(): void {
    if (this.ended) return;
    this.ended = true;
    this.timed?.stop();
    if (this.started) this.send.enable().catch(() => {});
  }

  private steps(): TimedCalibrationStep<CalibrationStepId>[] {
    if (this.target === "Wrist") return [{ id: "Wrist", send: () => this.send.wristCalibrate() }];
    const { left, right } = this.hands;
    return [
      { id: "Bend", send: () => this.send.calibrate("Bend", left, right) },
      { id: "Straight", send: () => this.send.calibrate("Straight", left, right) },
    ];
  }
}
