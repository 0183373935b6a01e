// The device screen a firmware update dialog holds over its dongle's replug (see
// deviceOnScreen): the dialog begins and releases the hold, the main view follows it.
import type { ScreenHold } from "./deviceOnScreen";

let current = $state.raw<ScreenHold | null>(null);

export const screenHold = {
  get current(): ScreenHold | null {
    return current;
  },
  /** Holds the device's screen until the device is back from its replug or the hold is released. */
  begin(id: string): void {
    if (current?.id !== id) current = { id, away: false };
  },
  release(id: string): void {
    if (current?.id === id) current = null;
  },
  /** The hold as the main view last found it. */
  set(hold: ScreenHold | null): void {
    current = hold;
  },
};
