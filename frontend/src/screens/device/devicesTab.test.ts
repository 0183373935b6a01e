import { describe, expect, it } from "vitest";
import { devicesTab } from "./devicesTab";
import { en } from "../../i18n/en";

describe("the Devices tab", () => {
  const t = { ...en.fennick, devices: "Devices", firmwareUpdateAvailable: "Update", pleaseReinstallFirmware: "Reinstall" };
  it.each([
    [true, true, "Update", true],
    [true, false, "Update", true],
    [false, true, "Reinstall", true],
    [false, false, "Devices", false],
  ])("update %s, downgrade %s: %s", (has_firmware_update, should_downgrade_firmware, title, important) => {
    expect(devicesTab(t, { has_firmware_update, should_downgrade_firmware })).toEqual({ id: "devices", title, important });
  });
});
