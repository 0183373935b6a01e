// A screen's copy of the device state: read from the device-state client at most 30 times a
// second while the page is visible and not at all while it is hidden, and replaced only when
// a new message has arrived, so an idle device costs no rendering. Each copy keeps the
// previous copy's objects wherever nothing in them changed (see keepUnchanged), so a screen
// redraws only the parts that did.
// Call it while a component is set up; the timer ends with the component.
import { untrack } from "svelte";
import { FRAME_PERIOD_MS } from "../lib/drawPacer";
import { keepUnchanged } from "../lib/keepUnchanged";
import { watchVisibility } from "../lib/motion";

export function followDevice<T>(read: () => T | null | undefined, fallback: T): { readonly value: T } {
  let source: T | null | undefined = null;
  let kept = fallback;
  let value = $state.raw(fallback);
  $effect(() => {
    let timer: ReturnType<typeof setInterval> | undefined;
    const copy = () => {
      const next = read();
      if (next === null || next === undefined || next === source) return;
      source = next;
      value = kept = keepUnchanged(kept, next);
    };
    const follow = (hidden: boolean) => {
      clearInterval(timer);
      timer = undefined;
      if (hidden) return;
      copy();
      timer = setInterval(copy, FRAME_PERIOD_MS);
    };
    // What the first copy reads is not what this effect depends on.
    const stopWatching = untrack(() => watchVisibility(document, follow));
    return () => {
      stopWatching();
      clearInterval(timer);
    };
  });
  return {
    get value() {
      return value;
    },
  };
}
