import { describe, expect, it } from "vitest";
import { coverScreens, followVisibility } from "./motion";

function setHidden(hidden: boolean) {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("motion", () => {
  it("marks the page hidden while it is, until no longer followed", () => {
    setHidden(true);
    const stop = followVisibility(document);
    const root = document.body.classList;
    expect(root.contains("page-hidden")).toBe(true);
    setHidden(false);
    expect(root.contains("page-hidden")).toBe(false);
    setHidden(true);
    expect(root.contains("page-hidden")).toBe(true);
    setHidden(false);
    stop();
    setHidden(true);
    expect(root.contains("page-hidden")).toBe(false);
  });

  it("keeps the screens covered while any dialog is open", () => {
    const root = document.body.classList;
    const first = coverScreens(document);
    const second = coverScreens(document);
    first();
    first();  // a second release of one dialog changes nothing
    expect(root.contains("covered")).toBe(true);
    second();
    expect(root.contains("covered")).toBe(false);
  });
});
