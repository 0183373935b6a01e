// Shapes that travel between the page and the core (JSON forms, snake_case keys).

export type ColorThemePrefs = "System" | "Light" | "Dark";
export type LangPrefs = "System" | "EnUS" | "JaJP";
export type AppUpdaterTarget = "Patch" | "All" | "Beta";
export type DeviceColor = "Magenta" | "Red" | "Orange" | "Yellow" | "Green" | "Cyan" | "Blue" | "White";
export type DeviceKind = "Fennick" | "Verlane" | "Fennick2" | "Orbisk";

export interface AppState {
  color_theme: "Light" | "Dark";
  lang: "EnUS" | "JaJP";
}

export interface AppVersionSummary {
  version: string;
  release_note_en: string;
  release_note_ja: string;
  date?: string | null;
}

export type CheckForUpdatesResult = "Latest" | { Available: AppVersionSummary };

export interface VrmState {
  name: string;
  bone_positions: number[];
}

export interface InterfacePrefs {
  color_theme: ColorThemePrefs;
  lang: LangPrefs;
}

/** The configuration as the page reads it; device sections stay opaque here. */
export interface AppConfig {
  fennick: unknown;
  verlane: unknown;
  fennick2: unknown;
  orbisk: { is_enabled: boolean };
  vmc_port: number;
  vmc_ip: string;
  vrm_state: VrmState;
  is_vmc_enabled: boolean;
  motionbuilder_port: number;
  motionbuilder_ip: string;
  is_motionbuilder_enabled: boolean;
  is_vrc_osc_enabled: boolean;
  interface_prefs: InterfacePrefs;
  news: { read: string[] };
}

export interface DeviceStateServerConnectionInfo {
  port: number;
  key: string;
}

export type ConnectionStatus = "NotConnected" | "ConnectionEstablishing" | "Connected";

export interface HandLinkState {
  id: string;
  connection: ConnectionStatus;
  version: { major: number; minor: number } | null;
  ping: number | null;
  battery: number | null;
  is_charging: boolean;
  sleep_dur: number | null;
}

export interface FamilySummary {
  name: string;
  color: DeviceColor;
  channel: number | null;
  has_firmware_update: boolean;
  left: { device: HandLinkState };
  right: { device: HandLinkState };
}

export type DeviceSummary =
  | { Fennick: FamilySummary }
  | { Verlane: FamilySummary }
  | { Fennick2: FamilySummary }
  | { Orbisk: Record<string, never> };

export interface DeviceInfo {
  id: string;
  summary: DeviceSummary;
}

export interface DeviceState {
  device_info: DeviceInfo[];
  selected_device: { id: string; kind: DeviceKind } | null;
  selected_device_state: Record<string, unknown> | null;
  is_steamvr_running?: boolean;
}
