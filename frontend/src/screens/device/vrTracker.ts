// Tracker assignment and hand-position adjustment as every glove family drives them: the
// family hands its own commands in; the fine steps and the grip that confirms live here.
import type { Side } from "../../state/hand";

export interface VrTrackerCommands {
  startPairing: (isLeft: boolean) => Promise<boolean | null>;
  endPairing: () => Promise<unknown>;
  pair: (isLeft: boolean, trackerId: string) => Promise<unknown>;
  getPaired: () => Promise<unknown>;
  adjustManual: (isLeft: boolean, start: boolean) => Promise<unknown>;
  cancelManual: (isLeft: boolean) => Promise<unknown>;
  adjustDetail: (isLeft: boolean, x: number, y: number, z: number) => Promise<unknown>;
  reset: (isLeft: boolean) => Promise<unknown>;
}

export const FINE_STEP_M = 0.005;
export const AXES = ["x", "y", "z"] as const;
export type Axis = (typeof AXES)[number];
export type Offset = Record<Axis, number>;

/** The fine adjustment of one hand: each step is sent as it is made, and "Reset" sends what
 * undoes them all. Steps are counted, not summed, so that undoing is exact. */
export class FineAdjustment {
  private steps: Offset = { x: 0, y: 0, z: 0 };

  step(axis: Axis, sign: 1 | -1): Offset {
    this.steps[axis] += sign;
    return { x: 0, y: 0, z: 0, [axis]: sign * FINE_STEP_M };
  }

  reset(): Offset {
    const undo = Object.fromEntries(AXES.map((a) => [a, this.steps[a] === 0 ? 0 : -this.steps[a] * FINE_STEP_M])) as Offset;
    this.steps = { x: 0, y: 0, z: 0 };
    return undo;
  }
}

/** Confirms a rough adjustment by a grip of the other hand: one that begins during the step,
 * so a hand already holding when the step began must let go first. Fires once. */
export class GripConfirm {
  private released = false;
  private fired = false;

  constructor(private readonly onconfirm: () => void) {}

  update(holding: boolean): void {
    if (!holding) this.released = true;
    else if (this.released && !this.fired) {
      this.fired = true;
      this.onconfirm();
    }
  }
}

export const other = (side: Side): Side => (side === "left" ? "right" : "left");
