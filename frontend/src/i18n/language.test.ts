import { describe, expect, it } from "vitest";
import { initialLanguage, initialTheme, languageOf, themeOf } from "./language";

describe("language rule", () => {
  it.each([
    ["ja-JP", "ja_JP"],
    ["ja", "en_US"],
    ["ja-jp", "en_US"],
    ["en-US", "en_US"],
    ["", "en_US"],
  ])("web view language %j starts as %s", (lang, code) => {
    expect(initialLanguage(lang)).toBe(code);
  });
  it.each([
    ["EnUS", "en_US"],
    ["JaJP", "ja_JP"],
  ] as const)("app-state lang %s gives %s", (lang, code) => {
    expect(languageOf({ lang })).toBe(code);
  });
});

describe("theme rule", () => {
  it("follows the colour-scheme preference, then the core", () => {
    expect(initialTheme(true)).toBe("dark");
    expect(initialTheme(false)).toBe("light");
    expect(themeOf({ color_theme: "Dark" })).toBe("dark");
    expect(themeOf({ color_theme: "Light" })).toBe("light");
  });
});
