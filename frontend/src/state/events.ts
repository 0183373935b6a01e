// What each of the core's events does to the page.
import type { AppConfig, AppState, DeviceStateServerConnectionInfo } from "../bridge/types";
import { languageOf, themeOf } from "../i18n/language";
import { app, pushModal } from "./app.svelte";
import type { DeviceStateClient } from "./deviceState";

type Handlers = Record<string, (payload: never) => void>;

export function eventHandlers(deviceState: DeviceStateClient): Handlers {
  return {
    "app-config": (config: AppConfig) => {
      app.config = config;
    },
    "app-state": (state: AppState) => {
      app.theme = themeOf(state);
      app.lang = languageOf(state);
      app.visible = true;
    },
    "fatal-error-event": (on: boolean) => {
      app.fatalError = on === true;
    },
    "app-path-error-event": (on: boolean) => {
      app.pathError = on === true;
    },
    "config-save-error-event": (failing: boolean) => {
      app.configSaveFailing = failing === true;
    },
    "app-update-event": (on: boolean) => on === true && pushModal("AppUpdate"),
    "config-downgrade-alert-event": (on: boolean) => on === true && pushModal("ConfigDowngrade"),
    "restart-request-event": (on: boolean) => on === true && pushModal("Restart"),
    "beta-event": (on: boolean) => on === true && pushModal("Beta"),
    "device-state-server-connection-event": (info: DeviceStateServerConnectionInfo) =>
      deviceState.connect(info.port, info.key),
  };
}
