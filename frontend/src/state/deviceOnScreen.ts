// Which device's screen the main view shows. Normally the selected device's: the core drops
// the selection of a device it no longer lists, so a device that leaves closes its screen and
// any dialog of it. A firmware update of a dongle is the exception: the core lends the
// dongle's port to the flashing tool, and the flashed dongle comes back on a port of its own,
// after a while in which the core may list no such device. The update dialog holds its
// device's screen over that replug, so that the update goes on to the hand units: the screen
// stays while its device is away, and once the device is listed again the core is asked to
// select it (it selects a returning dongle only when nothing else is selected).
import type { DeviceInfo, SelectedDevice } from "../bindings/commands";

export interface ScreenHold {
  id: string;
  /** The device was seen unlisted since the hold began: its return ends the hold. */
  away: boolean;
}

export interface ScreenChoice {
  /** The device whose screen shows, or null for the home screen. */
  shown: SelectedDevice | null;
  /** The hold after this state (the same object when unchanged). */
  hold: ScreenHold | null;
  /** The held device, listed again but not selected: the core is to select it. */
  select: string | null;
}

export function chooseScreen(
  selected: SelectedDevice | null,
  devices: readonly DeviceInfo[],
  onScreen: SelectedDevice | null,
  hold: ScreenHold | null,
): ScreenChoice {
  if (!hold || !onScreen || onScreen.id !== hold.id) return { shown: selected, hold, select: null };
  if (!devices.some((d) => d.id === hold.id)) {
    return { shown: onScreen, hold: hold.away ? hold : { ...hold, away: true }, select: null };
  }
  if (selected?.id !== hold.id) return { shown: onScreen, hold, select: hold.id };
  return { shown: selected, hold: hold.away ? null : hold, select: null };
}
