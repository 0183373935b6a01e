import { describe, expect, it } from "vitest";
import { en } from "../i18n/en";
import { failureAdvice, isSteamVrNotFound } from "./driverFailure";

describe("driver failures", () => {
  it.each([
    ["Failed to read openvrpaths", true],
    ["No runtime found", true],
    ['vrpathreg not found at "/x/bin/vrpathreg.sh"', true],
    ["Failed to run vrpathreg ([\"adddriver\"])", false],
    ["missing field `runtime`", false],
    [null, false],
  ])("%s means SteamVR was not found: %s", (error, notFound) => {
    expect(isSteamVrNotFound(error)).toBe(notFound);
  });

  it("gives the reason and, for the USB rule, how to install it by hand", () => {
    expect(failureAdvice("usb", "pkexec not found on the search path", en.driverFailure)).toEqual({
      reason: "Reason: pkexec not found on the search path",
      advice: en.driverFailure.usbByHand,
    });
    expect(failureAdvice("vr", "Failed to read openvrpaths", en.driverFailure).advice).toBe(en.driverFailure.steamVrNotFound);
    expect(failureAdvice("vr", "Failed to run vrpathreg", en.driverFailure).advice).toBe("");
  });

  it("gives the firmware's manual steps, with the installer's reason when it has one", () => {
    expect(failureAdvice("firmware", "A fatal error occurred: Failed to connect", en.driverFailure)).toEqual({
      reason: "Reason: A fatal error occurred: Failed to connect",
      advice: en.driverFailure.firmwareByHand,
    });
    expect(failureAdvice("firmware", undefined, en.driverFailure)).toEqual({ reason: "", advice: en.driverFailure.firmwareByHand });
  });
});
