import { describe, expect, it } from "vitest";
import { keepUnchanged } from "./keepUnchanged";

describe("keepUnchanged", () => {
  const previous = { pose: { index: [1, 2, 3], thumb: [4, 5] }, battery: 80, config: { name: "Glove", sets: [{ id: "Main" }] } };
  const copy = () => JSON.parse(JSON.stringify(previous));

  it("keeps the whole previous copy when nothing changed", () => {
    expect(keepUnchanged(previous, copy())).toBe(previous);
  });

  it("keeps every unchanged part and takes the changed ones", () => {
    const next = copy();
    next.pose.index[1] = 7;
    const kept = keepUnchanged(previous, next);
    expect(kept).toEqual(next);
    expect(kept).not.toBe(previous);
    expect(kept.pose).not.toBe(previous.pose);
    expect(kept.pose.index).not.toBe(previous.pose.index);
    expect(kept.pose.thumb).toBe(previous.pose.thumb);
    expect(kept.config).toBe(previous.config);
  });

  it.each([
    ["a key added", (n: Record<string, unknown>) => (n.charging = true)],
    ["a key removed", (n: Record<string, unknown>) => delete n.battery],
    ["an array grown", (n: { config: { sets: unknown[] } }) => n.config.sets.push({ id: "Racing" })],
    ["an array shrunk", (n: { pose: { thumb: number[] } }) => n.pose.thumb.pop()],
    ["a value of another type", (n: Record<string, unknown>) => (n.battery = null)],
    ["an object become an array", (n: Record<string, unknown>) => (n.config = [])],
  ])("sees %s", (_, change) => {
    const next = copy();
    change(next);
    const kept = keepUnchanged(previous, next);
    expect(kept).toEqual(next);
    expect(kept).not.toBe(previous);
  });

  it("changes neither copy", () => {
    const before = copy();
    const next = copy();
    next.battery = 50;
    keepUnchanged(previous, next);
    expect(previous).toEqual(before);
    expect(next.battery).toBe(50);
    expect(next.pose).not.toBe(previous.pose);
  });
});
