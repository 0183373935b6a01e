// A firmware update as the dialog runs it: each unit in turn (the dongle, then the left and
// the right unit, or the one unit chosen for a reinstall) is started on the core's installer
// and followed every 20 ms until it succeeds or fails. Cancelling while the installer waits
// for the unit to be plugged also resets the installer, so nothing is flashed later behind the
// user's back. A start the core refuses shows as an error, not as progress; a unit that fails
// shows the installer's reason.
import type { FirmwareInstallerState, FirmwareInstallerTarget, SerialDeviceKind } from "../../bindings/commands";
import { pollCommand } from "../../bridge/poll.svelte";

export interface InstallerCommands {
  initialize: () => Promise<unknown>;
  install: (target: FirmwareInstallerTarget) => Promise<unknown>;
  state: () => Promise<FirmwareInstallerState>;
}

export type Unit = "Dongle" | "Left" | "Right";
export type UnitKinds = Record<Unit, SerialDeviceKind>;

export type FirmwareStep =
  | { kind: "Start" }
  | { kind: "Unit"; unit: Unit; installer: FirmwareInstallerState }
  | { kind: "Finished" }
  /** The reason is the installer's, when it gave one. */
  | { kind: "Error"; reason?: string };

export const POLL_MS = 20;

export class FirmwareUpdateRun {
  step: FirmwareStep = { kind: "Start" };
  private queue: Unit[] = [];
  private stopTimer = () => {};
  private generation = 0;

  constructor(
    private readonly send: InstallerCommands,
    private readonly deviceId: string,
    private readonly kinds: UnitKinds,
    private readonly onstep: (step: FirmwareStep) => void,
  ) {}

  /** Flashes these units in order. */
  start(units: Unit[]): void {
    this.queue = [...units];
    this.next();
  }

  /** "Cancel" while waiting for the unit: back to the start, the installer reset. */
  cancel(): void {
    if (this.step.kind !== "Unit" || this.step.installer.mode !== "Waiting") return;
    this.stopPolling();
    this.send.initialize().catch(() => {});
    this.go({ kind: "Start" });
  }

  stop(): void {
    this.stopPolling();
  }

  private next(): void {
    const unit = this.queue.shift();
    if (unit === undefined) {
      this.go({ kind: "Finished" });
      return;
    }
    const generation = ++this.generation;
    const target = { kind: this.kinds[unit], id: unit === "Dongle" ? this.deviceId : null };
    this.go({ kind: "Unit", unit, installer: { target, mode: "Waiting", progress: 0, error: null } });
    this.send
      .initialize()
      .then(() => this.send.install(target))
      .then(
        () => generation === this.generation && this.poll(unit, generation),
        () => generation === this.generation && this.go({ kind: "Error" }),
      );
  }

  private poll(unit: Unit, generation: number): void {
    this.stopTimer = pollCommand(
      () =>
        this.send.state().then((installer) => {
          if (generation !== this.generation || this.step.kind !== "Unit") return;
          if (installer.mode === "Success") {
            this.stopPolling();
            this.next();
          } else if (installer.mode === "Error") {
            this.stopPolling();
            this.go({ kind: "Error", reason: installer.error ?? undefined });
          } else if (installer.mode !== "Idle") {
            this.go({ kind: "Unit", unit, installer });
          }
        }),
      POLL_MS,
    );
  }

  private stopPolling(): void {
    this.stopTimer();
    this.generation += 1;
  }

  private go(step: FirmwareStep): void {
    this.step = step;
    this.onstep(step);
  }
}
