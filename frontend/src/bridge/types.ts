// Shapes that travel between the page and the core (JSON forms, snake_case keys).

import type { DeviceColor } from "../bindings/commands";

// The configuration and the command boundary's records are generated from the core's
// own descriptions of them.
export type {
  AppConfig,
  AppUpdaterTarget,
  AppVersionSummary,
  CheckForUpdatesResult,
  ColorThemePrefs,
  DeviceColor,
  InterfacePrefs,
  LangPrefs,
  VrmState,
} from "../bindings/commands";

export type DeviceKind = "Fennick" | "Verlane" | "Fennick2" | "Orbisk";

export interface AppState {
  color_theme: "Light" | "Dark";
  lang: "EnUS" | "JaJP";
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
