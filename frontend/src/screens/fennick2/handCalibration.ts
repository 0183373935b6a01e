// The finger calibration of the second-generation glove, step by step: the straight pose
// (timed), the open-and-close range (until "Next"), four timed reference poses recorded for
// model selection, then the model choice of each calibrated hand, left first.
// A command the glove rejects is remembered, and so is a hand whose model choice was left
// (disconnected, or scoring cancelled): the end then says what did not complete instead of
// showing the calibration complete.
import type { Fennick2CalibrationPhase } from "../../bindings/commands";

export interface CalibrationCommands {
  startSelection: (isLeft: boolean) => Promise<unknown>;
  calibrate: (phase: Fennick2CalibrationPhase, isLeftEnabled: boolean, isRightEnabled: boolean) => Promise<unknown>;
  recordPose: (isLeft: boolean, poseIdx: number) => Promise<unknown>;
  endSelection: (isLeft: boolean) => Promise<unknown>;
  selectModel: (isLeft: boolean, poseIdx: number) => Promise<unknown>;
  cancelSelection: (isLeft: boolean) => Promise<unknown>;
}

export type CalibrationStep =
  | { kind: "Straight"; progress: number; fading: boolean }
  | { kind: "Range" }
  | { kind: "Reference"; index: number; progress: number }
  | { kind: "Selection"; isLeft: boolean }
  | { kind: "Finished"; failed: boolean; unchosen: boolean[] };

export const STRAIGHT_MS = 6000;
export const REFERENCE_MS = 5000;
export const REFERENCE_COUNT = 4;
const TICK_MS = 20;
const FADE_MS = 250;

export class HandCalibrationRun {
  step: CalibrationStep = { kind: "Straight", progress: 0, fading: false };
  failed = false;
  private timers = new Set<ReturnType<typeof setTimeout>>();
  private selection: boolean[] = [];
  /** The hands (isLeft) whose model choice was left without a choice. */
  private unchosen: boolean[] = [];

  constructor(
    private readonly send: CalibrationCommands,
    private readonly hands: { left: boolean; right: boolean },
    private readonly quick: boolean,
    private readonly onstep: (step: CalibrationStep) => void,
  ) {}

  /** Starts model selection for each chosen hand and the straight-pose step. */
  begin(): void {
    for (const isLeft of this.chosenHands()) this.track(this.send.startSelection(isLeft));
    this.gauge(this.quick ? STRAIGHT_MS / 2 : STRAIGHT_MS, (progress) => this.go({ kind: "Straight", progress, fading: false }), () => {
      this.go({ kind: "Straight", progress: 1, fading: true });
      this.later(FADE_MS, () => {
        this.track(this.send.calibrate("Straight", this.hands.left, this.hands.right));
        this.go({ kind: "Range" });
      });
    });
  }

  /** "Next" of the range step. */
  endRange(): void {
    if (this.step.kind !== "Range") return;
    this.track(this.send.calibrate("Ended", this.hands.left, this.hands.right));
    this.reference(0);
  }

  /** The candidate the user chose for the hand being selected. */
  choose(modelIdx: number): void {
    if (this.step.kind !== "Selection") return;
    this.track(this.send.selectModel(this.step.isLeft, modelIdx));
    this.nextSelection();
  }

  /** Leaves the hand being selected without a choice: disconnected, or scoring cancelled. */
  skipSelection(): void {
    if (this.step.kind !== "Selection") return;
    this.track(this.send.cancelSelection(this.step.isLeft));
    this.unchosen.push(this.step.isLeft);
    this.nextSelection();
  }

  stop(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  private chosenHands(): boolean[] {
    return [true, false].filter((isLeft) => (isLeft ? this.hands.left : this.hands.right));
  }

  private reference(index: number): void {
    this.gauge(this.quick ? REFERENCE_MS / 2 : REFERENCE_MS, (progress) => this.go({ kind: "Reference", index, progress }), () => {
      for (const isLeft of this.chosenHands()) this.track(this.send.recordPose(isLeft, index));
      if (index + 1 < REFERENCE_COUNT) {
        this.reference(index + 1);
        return;
      }
      for (const isLeft of this.chosenHands()) this.track(this.send.endSelection(isLeft));
      this.selection = this.chosenHands();
      this.nextSelection();
    });
  }

  private nextSelection(): void {
    const isLeft = this.selection.shift();
    this.go(isLeft === undefined ? this.finished() : { kind: "Selection", isLeft });
  }

  private finished(): CalibrationStep {
    return { kind: "Finished", failed: this.failed, unchosen: [...this.unchosen] };
  }

  // A gauge over `duration` ms, advanced every 20 ms, then `done`.
  private gauge(duration: number, show: (progress: number) => void, done: () => void): void {
    const started = Date.now();
    show(0);
    const tick = () => {
      const progress = Math.min((Date.now() - started) / duration, 1);
      show(progress);
      if (progress >= 1) done();
      else this.later(TICK_MS, tick);
    };
    this.later(TICK_MS, tick);
  }

  private later(ms: number, run: () => void): void {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      run();
    }, ms);
    this.timers.add(timer);
  }

  private track(call: Promise<unknown>): void {
    call.catch(() => {
      this.failed = true;
      if (this.step.kind === "Finished") this.go(this.finished());
    });
  }

  private go(step: CalibrationStep): void {
    this.step = step;
    this.onstep(step);
  }
}
