// Draws a view when something in it changed, in an animation frame and at most once per frame
// period: changes between two drawings are drawn together. The browser runs no animation
// frames while the page is hidden, so a hidden page draws nothing.

/** The shortest time between two drawings of a moving screen: at most 30 a second. */
export const FRAME_PERIOD_MS = 1000 / 30;

export interface FrameSource {
  request(callback: (at: number) => void): number;
  cancel(handle: number): void;
}

const browserFrames: FrameSource = {
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
};

// Frame times wobble a little around the display's beat: a frame this much early still counts,
// or a 60 Hz display would draw every third frame instead of every second.
const EARLY_MS = 2;

export class DrawPacer {
  private handle = 0;
  private lastDraw = -Infinity;

  constructor(
    private readonly draw: () => void,
    private readonly frames: FrameSource = browserFrames,
    private readonly period = FRAME_PERIOD_MS,
  ) {}

  /** Something changed: it is drawn in the first frame that the period allows. */
  request(): void {
    if (this.handle === 0) this.handle = this.frames.request(this.onFrame);
  }

  stop(): void {
    if (this.handle !== 0) this.frames.cancel(this.handle);
    this.handle = 0;
  }

  private readonly onFrame = (at: number): void => {
    if (at - this.lastDraw < this.period - EARLY_MS) {
      this.handle = this.frames.request(this.onFrame);
      return;
    }
    this.handle = 0;
    this.lastDraw = at;
    this.draw();
  };
}
