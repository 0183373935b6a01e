// What the user is told when a driver or firmware install fails: the core's reason as it gave
// it, and what to do about it: for the USB rule and the firmware how to install it by hand,
// for the SteamVR add-on where SteamVR was looked for when that is why it failed.
import type { Dictionary } from "../i18n";

export type DriverKind = "usb" | "vr" | "firmware";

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

/** The reason is empty when the core gave none. */
export function failureAdvice(kind: DriverKind, error: unknown, t: Dictionary["driverFailure"]): { reason: string; advice: string } {
  const given = reasonOf(error);
  const reason = given ? t.reason.replace("{reason}", given) : "";
  if (kind === "usb") return { reason, advice: t.usbByHand };
  if (kind === "firmware") return { reason, advice: t.firmwareByHand };
  return { reason, advice: isSteamVrNotFound(error) ? t.steamVrNotFound : "" };
}
