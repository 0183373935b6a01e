import { describe, expect, it } from "vitest";
import { isIPv4, leadingInteger } from "./validate";

describe("isIPv4", () => {
  it.each(["192.168.0.10", "127.0.0.1", "0.0.0.0", "255.255.255.255", "010.1.1.1"])("accepts %s", (text) => {
    expect(isIPv4(text)).toBe(true);
  });
  it.each(["300.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.", "a.b.c.d", " 1.2.3.4", "1.2.3.4 ", "1..3.4", "", "1.2.3.-4", "1.2.3.1e2", "1234.1.1.1"])(
    "rejects %j",
    (text) => {
      expect(isIPv4(text)).toBe(false);
    },
  );
});

describe("leadingInteger", () => {
  it.each([
    ["39540", 39540],
    ["99999", 99999],
    ["80abc", 80],
    ["0", 0],
    ["-1", -1],
  ])("%j gives %d", (text, value) => {
    expect(leadingInteger(text)).toBe(value);
  });
  it.each(["", "abc", "x80", "99999999999999999999"])("%j gives nothing", (text) => {
    expect(leadingInteger(text)).toBeNull();
  });
});
