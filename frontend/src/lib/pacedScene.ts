// A page's 3D view (live hands, the tracker kit): its scene is made asynchronously (three.js
// comes with the first view, not with the page), sized to its box as the box changes, and
// drawn only when something changed, at most once a frame period (DrawPacer). Whichever comes
// first, the scene being made or the view going, nothing is drawn after the view has gone and
// the scene is given back.
import { DrawPacer } from "./drawPacer";

export interface SizedScene {
  fit(width: number, height: number): void;
  dispose(): void;
}

export interface PacedView {
  /** Something changed: draw once the scene is there. */
  request(): void;
  /** No more drawing (the context is lost); the scene is kept until `stop`. */
  halt(): void;
  /** The view goes: no more drawing, the scene given back. */
  stop(): void;
}

export function pacedScene<S extends SizedScene>(
  frame: HTMLElement,
  /** Makes the scene; `request` asks for a drawing (the camera moved). */
  create: (request: () => void) => Promise<S>,
  draw: (scene: S) => void,
  onfail: (e: unknown) => void,
): PacedView {
  let scene: S | null = null;
  let pacer: DrawPacer | null = null;
  let halted = false;
  const request = () => pacer?.request();
  const resized = new ResizeObserver(() => {
    scene?.fit(frame.clientWidth, frame.clientHeight);
    request();
  });
  const halt = () => {
    halted = true;
    pacer?.stop();
    resized.disconnect();
  };
  create(request).then(
    (created) => {
      if (halted) return created.dispose();
      scene = created;
      pacer = new DrawPacer(() => draw(created));
      created.fit(frame.clientWidth, frame.clientHeight);
      resized.observe(frame);
      request();
    },
    (e) => !halted && onfail(e),
  );
  return {
    request,
    halt,
    stop() {
      halt();
      scene?.dispose();
      scene = null;
    },
  };
}
