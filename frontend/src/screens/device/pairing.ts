// One pairing session: the family's pairing request every 500 ms (the first 500 ms after
// the start) until both hands are connected, or, when limited, until 60 s have passed.
import { pollCommand } from "../../bridge/poll.svelte";
import type { Dictionary } from "../../i18n";

/** How the pairing dialog shows a family's units: the unit drawn and the instruction under it. */
export interface PairingLook {
  unit: "glove" | "sheet";
  instruction: keyof Dictionary["pairing"];
}

/** The gloves': the pairing button and its sound. */
export const glovePairing: PairingLook = { unit: "glove", instruction: "keepPressing" };

export type PairingOutcome = "Pairing" | "Succeeded" | "Failed";

export const PAIRING_PERIOD_MS = 500;
export const PAIRING_LIMIT_MS = 60000;

export class PairingSession {
  outcome: PairingOutcome = "Pairing";
  private readonly stopAsking: () => void;
  private readonly limit: ReturnType<typeof setTimeout> | undefined;

  constructor(
    request: () => Promise<unknown>,
    limited: boolean,
    private readonly onoutcome: (outcome: PairingOutcome) => void,
  ) {
    this.stopAsking = pollCommand(request, PAIRING_PERIOD_MS);
    if (limited) this.limit = setTimeout(() => this.finish("Failed"), PAIRING_LIMIT_MS);
  }

  /** Tells the session the hands' state; both connected ends it with success. */
  update(bothConnected: boolean): void {
    if (bothConnected) this.finish("Succeeded");
  }

  stop(): void {
    this.stopAsking();
    clearTimeout(this.limit);
  }

  private finish(outcome: PairingOutcome): void {
    if (this.outcome !== "Pairing") return;
    this.outcome = outcome;
    this.stop();
    this.onoutcome(outcome);
  }
}
