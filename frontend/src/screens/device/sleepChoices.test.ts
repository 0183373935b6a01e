import { describe, expect, it } from "vitest";
import { sleepChoices } from "./sleepChoices";

describe("sleep choices", () => {
  it.each([
    [null, [255, 5, 10, 20, 30]],
    [10, [255, 5, 10, 20, 30]],
    [255, [255, 5, 10, 20, 30]],
    [15, [255, 5, 10, 20, 30, 15]],
  ])("for a device at %s", (current, choices) => expect(sleepChoices(current)).toEqual(choices));
});
