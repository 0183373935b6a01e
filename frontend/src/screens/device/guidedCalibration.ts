// A calibration the user walks through with one button per step (joystick, trigger): the
// button sends its step's command and goes on only once the device has taken it; a command
// the device rejects keeps the step on screen and says so, instead of showing it complete.
// The controller, switched off for the calibration, is switched on again exactly once,
// whichever way the dialog ends.

export interface GuidedStep<Id extends string> {
  id: Id;
  /** What the step's button sends; a step without one only goes on. */
  send?: () => Promise<unknown>;
}

export interface GuidedView<Id extends string> {
  step: Id;
  /** The step's command is on its way: its button waits. */
  busy: boolean;
  /** The device rejected the step's command. */
  failed: boolean;
}

export class GuidedCalibration<Id extends string> {
  private index = 0;
  private busy = false;
  private failed = false;
  private ended = false;

  constructor(
    private readonly steps: readonly GuidedStep<Id>[],
    /** Switches the controller on again. */
    private readonly release: () => Promise<unknown>,
    private readonly onview: (view: GuidedView<Id>) => void,
    /** The last step went through: the dialog closes. */
    private readonly onfinish: () => void,
  ) {
    this.show();
  }

  /** The step's button. */
  async confirm(): Promise<void> {
    if (this.busy || this.ended) return;
    const step = this.steps[this.index];
    this.busy = true;
    this.failed = false;
    this.show();
    try {
      await step.send?.();
    } catch {
      this.busy = false;
      this.failed = true;
      this.show();
      return;
    }
    this.busy = false;
    if (this.ended) return;
    if (this.index + 1 < this.steps.length) {
      this.index += 1;
      this.show();
      return;
    }
    this.end();
    this.onfinish();
  }

  /** The dialog closes early, or is taken down: the controller comes back all the same. */
  end(): void {
    if (this.ended) return;
    this.ended = true;
    this.release().catch(() => {});
  }

  private show(): void {
    this.onview({ step: this.steps[this.index].id, busy: this.busy, failed: this.failed });
  }
}
