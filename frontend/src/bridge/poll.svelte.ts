// Asking the core a command again and again, for state it does not push (is SteamVR running,
// which glove is the main controller, how far the installer is). A call still waiting for its
// answer when the next is due makes that one wait for the next period, so a slow core is never
// asked twice at once. A refused or failed call is simply asked again.
import { untrack } from "svelte";

export interface PollOptions {
  /** Asks once at the start too, not only after the first period. */
  now?: boolean;
}

/** Calls `ask` every `periodMs` until the returned function is called. */
export function pollCommand(ask: () => Promise<unknown>, periodMs: number, options: PollOptions = {}): () => void {
  let waiting = false;
  const call = () => {
    if (waiting) return;
    waiting = true;
    ask()
      .catch(() => {})
      .finally(() => (waiting = false));
  };
  if (options.now) call();
  const timer = setInterval(call, periodMs);
  return () => clearInterval(timer);
}

/**
 * pollCommand for as long as the calling component lives; call it while the component is set
 * up. What `ask` reads (an id prop) is read afresh at every call and does not restart the poll.
 */
export function pollWhileMounted(ask: () => Promise<unknown>, periodMs: number, options: PollOptions = {}): void {
  $effect(() => untrack(() => pollCommand(ask, periodMs, options)));
}
