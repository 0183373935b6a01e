import { describe, expect, it } from "vitest";
import { renderMarkdown } from "./markdown";

describe("renderMarkdown", () => {
  it("renders Markdown", () => {
    expect(renderMarkdown("# v1.2\n\n- fixed **pairing**")).toContain("<strong>pairing</strong>");
  });
  it.each([
    "<script>alert(1)</script>",
    "<img src=x onerror=alert(1)>",
    "[x](javascript:alert(1))",
  ])("leaves nothing executable of %j", (source) => {
    const root = document.createElement("div");
    root.innerHTML = renderMarkdown(source);
    expect(root.querySelectorAll("script, img, [onerror]")).toHaveLength(0);
    for (const a of root.querySelectorAll("a")) expect(a.getAttribute("href") ?? "").not.toMatch(/^javascript:/i);
  });
});
