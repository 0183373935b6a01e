// Shapes that travel between the page and the core (JSON forms, snake_case keys).

// The configuration, the command boundary's records and the documents the page reads
// (the device state and where its server is, the app state) are generated from the
// core's own descriptions of them.
export type {
  AppConfig,
  AppState,
  AppUpdaterTarget,
  AppVersionSummary,
  CheckForUpdatesResult,
  ColorThemePrefs,
  ConnectionStatus,
  DeviceColor,
  DeviceInfo,
  DeviceKind,
  DeviceState,
  DeviceStateServerConnectionInfo,
  DeviceSummary,
  FamilySummary,
  HandLinkState,
  InterfacePrefs,
  LangPrefs,
  VrmState,
} from "../bindings/commands";
