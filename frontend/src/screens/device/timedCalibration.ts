// A calibration of timed steps (the gloves' and the sheet's finger calibration): each step runs
// its gauge (timedStep), sends its command when the gauge is full and, 500 ms after the device
// took it, the next step starts, or after the last the calibration is finished. A command the
// device rejects ends the run on that step, marked failed, rather than going on as if it had
// been taken.
import { runTimedStep, type GaugeFrame } from "./timedStep";

export const NEXT_STEP_MS = 500;

export interface TimedCalibrationStep<Id extends string> {
  id: Id;
  send: () => Promise<unknown>;
}

export interface TimedCalibrationView<Id extends string> {
  step: Id;
  gauge: GaugeFrame;
  failed: boolean;
}

export class TimedCalibration<Id extends string> {
  private stopGauge = () => {};
  private pause: ReturnType<typeof setTimeout> | undefined;
  private stopped = false;

  constructor(
    private readonly steps: readonly TimedCalibrationStep<Id>[],
    private readonly onview: (view: TimedCalibrationView<Id>) => void,
    private readonly onfinish: () => void,
  ) {}

  start(): void {
    this.run(0);
  }

  /** The dialog closes part-way: nothing more is timed or sent. */
  stop(): void {
    this.stopped = true;
    this.stopGauge();
    clearTimeout(this.pause);
  }

  private run(index: number): void {
    if (this.stopped) return;
    const { id, send } = this.steps[index];
    let gauge: GaugeFrame = { calibrating: false, fill: 0 };
    this.stopGauge = runTimedStep(
      (frame) => this.onview({ step: id, gauge: (gauge = frame), failed: false }),
      () =>
        send().then(
          () => {
            if (this.stopped) return;
            const last = index + 1 === this.steps.length;
            this.pause = setTimeout(() => (last ? this.onfinish() : this.run(index + 1)), NEXT_STEP_MS);
          },
          () => !this.stopped && this.onview({ step: id, gauge, failed: true }),
        ),
    );
  }
}
