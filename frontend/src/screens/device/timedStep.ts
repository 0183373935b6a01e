// The timed gauge of a calibration step: 3 s filling as 1 - (1 - t)^3 while the user takes
// the pose, then 1 s of "Calibrating" filling as 1 - (1 - t)^4; redrawn every 10 ms.
export const POSE_MS = 3000;
export const CALIBRATING_MS = 1000;
const FRAME_MS = 10;

export interface GaugeFrame {
  calibrating: boolean;
  fill: number;
}

export function gaugeAt(elapsed: number): GaugeFrame {
  if (elapsed < POSE_MS) return { calibrating: false, fill: 1 - (1 - elapsed / POSE_MS) ** 3 };
  const t = Math.min((elapsed - POSE_MS) / CALIBRATING_MS, 1);
  return { calibrating: true, fill: 1 - (1 - t) ** 4 };
}

/** Runs one timed step; `done` comes when the gauge is full. Returns a stop function. */
export function runTimedStep(frame: (f: GaugeFrame) => void, done: () => void): () => void {
  const started = Date.now();
  frame(gaugeAt(0));
  const timer = setInterval(() => {
    const elapsed = Date.now() - started;
    frame(gaugeAt(elapsed));
    if (elapsed >= POSE_MS + CALIBRATING_MS) {
      clearInterval(timer);
      done();
    }
  }, FRAME_MS);
  return () => clearInterval(timer);
}
