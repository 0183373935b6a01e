// Typed calls of the core's commands that the application screens use, named as the core
// names them. The generated bindings (bindings/commands.ts) take this file's place.
import { bridge, CommandError } from "./client";
import type { AppUpdaterTarget, CheckForUpdatesResult, ColorThemePrefs, LangPrefs } from "./types";

const call = <T = null>(cmd: string, args: Record<string, unknown> = {}) => bridge().invoke<T>(cmd, args);

/** A fallible command's outcome as a value, so its screen can show an error state. */
export type Outcome<T> = { status: "ok"; data: T } | { status: "error"; error: unknown };

async function outcome<T>(cmd: string): Promise<Outcome<T>> {
  try {
    return { status: "ok", data: await call<T>(cmd) };
  } catch (e) {
    if (e instanceof CommandError) return { status: "error", error: e.value };
    throw e;
  }
}

export const commands = {
  isDebugBuild: () => call<boolean>("is_debug_build"),
  notifyWebviewActivated: () => call("notify_webview_activated"),
  isAppInitializationRequired: () => call<boolean>("is_app_initialization_required"),
  shouldUpdateUsbDriver: () => call<boolean>("should_update_usb_driver"),
  installUsbDriver: () => outcome<null>("install_usb_driver"),
  installOpenvrDriver: () => outcome<null>("install_openvr_driver"),
  uninstallOpenvrDriver: () => outcome<null>("uninstall_openvr_driver"),
  isOpenvrDriverInstalled: () => outcome<boolean>("is_openvr_driver_installed"),
  checkForUpdates: () => outcome<CheckForUpdatesResult>("check_for_updates"),
  runUpdater: () => outcome<null>("run_updater"),
  initializeFinished: () => call("initialize_finished"),
  confirmConfigDowngrade: () => call("confirm_config_downgrade"),
  confirmBeta: () => call("confirm_beta"),
  isBeta: () => call<boolean>("is_beta"),
  quit: () => call("quit"),
  getUpdaterTarget: () => call<AppUpdaterTarget>("get_updater_target"),
  setUpdaterTarget: (target: AppUpdaterTarget) => call("set_updater_target", { target }),
  configSetColorTheme: (theme: ColorThemePrefs) => call("config_set_color_theme", { theme }),
  configSetLang: (lang: LangPrefs) => call("config_set_lang", { lang }),
  configSetIsMotionbuilderEnabled: (isEnabled: boolean) => call("config_set_is_motionbuilder_enabled", { isEnabled }),
  configSetMotionbuilderPort: (port: number) => call("config_set_motionbuilder_port", { port }),
  configSetMotionbuilderIp: (ip: string) => call("config_set_motionbuilder_ip", { ip }),
  configSetIsVmcEnabled: (isEnabled: boolean) => call("config_set_is_vmc_enabled", { isEnabled }),
  configSetVmcPort: (port: number) => call("config_set_vmc_port", { port }),
  configSetVmcIp: (ip: string) => call("config_set_vmc_ip", { ip }),
  configSetIsVrcOscEnabled: (isEnabled: boolean) => call("config_set_is_vrc_osc_enabled", { isEnabled }),
  configSetVrmName: (name: string) => call("config_set_vrm_name", { name }),
  configSetVrmBonePositions: (positions: number[]) => call("config_set_vrm_bone_positions", { positions }),
  logInfo: (body: string) => call("log_info", { body }),
  openLogFolder: () => call("open_log_folder"),
  openLogFolderInFatalMode: () => call("open_log_folder_in_fatal_mode"),
  openLink: (link: string) => call("open_link", { link }),
  notificationClose: (id: string) => call("notification_close", { id }),
  showDebugTool: () => call("show_debug_tool"),
  deviceSelectDeviceId: (id: string) => call("device_select_device_id", { id }),
  deviceDeselectDevice: () => call("device_deselect_device"),
};

/** Card commands of a device family, named "<family>_set_<what>". */
const familyPrefix = { Fennick: "fennick", Verlane: "verlane", Fennick2: "fennick2" } as const;
export type CardFamily = keyof typeof familyPrefix;

export const familyCommands = {
  setName: (family: CardFamily, id: string, name: string) => call(`${familyPrefix[family]}_set_name`, { id, name }),
  setColor: (family: CardFamily, id: string, color: string) => call(`${familyPrefix[family]}_set_color`, { id, color }),
  setChannel: (family: CardFamily, id: string, channel: number) =>
    call(`${familyPrefix[family]}_set_channel`, { id, channel }),
};
