import { describe, expect, it } from "vitest";
import { channelOf, channels } from "./channels";

describe("radio channels", () => {
  it("are 1 to 13", () => {
    expect(channels).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]);
  });

  it.each([["1", 1], ["7", 7], ["13", 13]])("%j is channel %i", (value, channel) => {
    expect(channelOf(value)).toBe(channel);
  });

  it.each(["", "0", "14", "255", "-1", "1.5", "7ch", " 7", "NaN"])("%j is no channel", (value) => {
    expect(channelOf(value)).toBeNull();
  });
});
