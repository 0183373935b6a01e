// The sheet's first firmware (1.0) must be replaced before the sheet is used: the screen opens
// the forced update by itself when the dongle or a hand reports it, once per visit of the
// screen, so that closing the dialog lets the user look round.
import type { FirmwareVersion } from "../../bindings/commands";

const isFirstFirmware = (v: FirmwareVersion | null) => v !== null && v.major === 1 && v.minor === 0;

export interface SheetVersions {
  dongle: FirmwareVersion | null;
  left: FirmwareVersion | null;
  right: FirmwareVersion | null;
}

export class ForcedFirmwareUpdate {
  private opened = false;

  /** Whether the forced update opens now, seeing these versions. */
  due(versions: SheetVersions): boolean {
    if (this.opened || ![versions.dongle, versions.left, versions.right].some(isFirstFirmware)) return false;
    this.opened = true;
    return true;
  }
}
