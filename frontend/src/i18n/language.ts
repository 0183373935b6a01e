// Which dictionary the page shows.
import type { AppState } from "../bridge/types";

export type LanguageCode = "en_US" | "ja_JP";

/** Before the core has told us: Japanese only for a web view language of exactly "ja-JP". */
export function initialLanguage(webViewLanguage: string): LanguageCode {
  return webViewLanguage === "ja-JP" ? "ja_JP" : "en_US";
}

/** From the core's "app-state": English for "EnUS", Japanese otherwise. */
export function languageOf(state: Pick<AppState, "lang">): LanguageCode {
  return state.lang === "EnUS" ? "en_US" : "ja_JP";
}

export type ThemeName = "light" | "dark";

export function initialTheme(prefersDark: boolean): ThemeName {
  return prefersDark ? "dark" : "light";
}

export function themeOf(state: Pick<AppState, "color_theme">): ThemeName {
  return state.color_theme === "Dark" ? "dark" : "light";
}
