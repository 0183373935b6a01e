// The "Devices" tab of a glove or sheet screen: titled and drawn as important while a firmware
// update waits or the firmware must be updated.
import type { FrameTab } from "./DeviceFrame.svelte";
import type { Dictionary } from "../../i18n";

export function devicesTab(t: Dictionary["fennick"], firmware: { has_firmware_update: boolean; should_downgrade_firmware: boolean }): FrameTab {
  const title = firmware.has_firmware_update
    ? t.firmwareUpdateAvailable
    : firmware.should_downgrade_firmware
      ? t.pleaseReinstallFirmware
      : t.devices;
  return { id: "devices", title, important: firmware.has_firmware_update || firmware.should_downgrade_firmware };
}
