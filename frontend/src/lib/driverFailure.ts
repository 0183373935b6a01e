// What the user is told when a driver install fails: the core's reason as it gave it, and
// what to do about it: for the USB rule how to install it by hand, for the SteamVR add-on
// where SteamVR was looked for when that is why it failed.
import type { Dictionary } from "../i18n";

export type DriverKind = "usb" | "vr";

// The core's reasons that mean SteamVR itself was not found where it is looked for.
const STEAMVR_NOT_FOUND = [
  "Failed to read libraryfolders",
  "SteamVR not found",
  "vrpathreg not found",
  "Failed to read openvrpaths",
  "No runtime found",
];

export function reasonOf(error: unknown): string {
  if (typeof error === "string") return error;
  return error === null || error === undefined ? "" : JSON.stringify(error);
}

export const isSteamVrNotFound = (error: unknown): boolean =>
  STEAMVR_NOT_FOUND.some((start) => reasonOf(error).startsWith(start));

export function failureAdvice(kind: DriverKind, error: unknown, t: Dictionary["driverFailure"]): { reason: string; advice: string } {
  const reason = t.reason.replace("{reason}", reasonOf(error));
  if (kind === "usb") return { reason, advice: t.usbByHand };
  return { reason, advice: isSteamVrNotFound(error) ? t.steamVrNotFound : "" };
}
