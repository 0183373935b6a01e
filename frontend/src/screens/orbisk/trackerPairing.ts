// Pairing trackers to the tracker kit: while on, the kit is asked every 500 ms to take a new
// tracker. Any answer but true (false, none, or a refused call) means no slot is free: pairing
// ends and says so. An answer that comes back after pairing was stopped or started again
// belongs to the old session and is ignored.
import { pollCommand } from "../../bridge/poll.svelte";

export const TRACKER_PAIRING_PERIOD_MS = 500;

export interface TrackerPairingView {
  on: boolean;
  /** The last session ended because the kit had no free slot. */
  full: boolean;
}

export class TrackerPairing {
  private stopAsking: (() => void) | null = null;
  private session = 0;
  private full = false;

  constructor(
    private readonly request: () => Promise<boolean | null>,
    private readonly onview: (view: TrackerPairingView) => void,
  ) {}

  get on(): boolean {
    return this.stopAsking !== null;
  }

  /** "Start Pairing" / "Stop Pairing". */
  toggle(): void {
    if (this.on) this.stop();
    else this.start();
  }

  stop(): void {
    this.stopAsking?.();
    this.stopAsking = null;
    this.session += 1;
    this.show();
  }

  private start(): void {
    const session = ++this.session;
    this.full = false;
    const ended = () => {
      if (session !== this.session) return;
      this.full = true;
      this.stop();
    };
    this.stopAsking = pollCommand(() => this.request().then((taken) => taken !== true && ended(), ended), TRACKER_PAIRING_PERIOD_MS);
    this.show();
  }

  private show(): void {
    this.onview({ on: this.on, full: this.full });
  }
}
