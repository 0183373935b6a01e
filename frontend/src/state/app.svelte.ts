// The root's shared, reactive state: theme, language, configuration, dialogs and overlays.
import type { AppConfig } from "../bridge/types";
import { dictionaries, type Dictionary } from "../i18n";
import { initialLanguage, initialTheme, type LanguageCode, type ThemeName } from "../i18n/language";
import { defaultConfig } from "./defaultConfig";

export type ModalKind = "AppUpdate" | "Initialize" | "ConfigDowngrade" | "Beta" | "Restart";
export type ToastKind = "Information" | "Warning" | "Error";

export interface Toast {
  id: string;
  kind: ToastKind;
  title: string;
  body: string;
  link: string;
}

const prefersDark = typeof matchMedia === "function" && matchMedia("(prefers-color-scheme: dark)").matches;

export const app = $state({
  theme: initialTheme(prefersDark) as ThemeName,
  lang: initialLanguage(typeof navigator === "object" ? navigator.language : "") as LanguageCode,
  /** Nothing shows until the core's first "app-state". */
  visible: false,
  config: defaultConfig() as AppConfig,
  fatalError: false,
  pathError: false,
  /** The core's last save of the settings failed; the changes wait in its memory. */
  configSaveFailing: false,
  isDebugBuild: false,
  isBeta: false,
  modals: [] as ModalKind[],
  toasts: [] as Toast[],
  tooltip: { active: false, x: 0, y: 0, text: "" },
});

/** The current dictionary; read it in markup so a language switch updates every text. */
export function tx(): Dictionary {
  return dictionaries[app.lang];
}

export function pushModal(kind: ModalKind): void {
  app.modals.push(kind);
}

export function closeModal(): void {
  app.modals.pop();
}

let toastCount = 0;

/** Shows a toast raised by the page itself, such as a failed install; answers its id. */
export function showToast(kind: ToastKind, title: string, body: string): string {
  toastCount += 1;
  const id = `page-${toastCount}`;
  app.toasts.push({ id, kind, title, body, link: "" });
  return id;
}

/** Takes a toast of the page's away once what it said no longer holds. */
export function dismissToast(id: string): void {
  app.toasts = app.toasts.filter((t) => t.id !== id);
}
