import { describe, expect, it } from "vitest";
import { chains, jointPositions, multiply, rotate } from "./handSkeleton";
import { restPose, type Quaternion } from "../state/hand";

const aboutZ = (degrees: number): Quaternion => {
  const h = (degrees * Math.PI) / 360;
  return { w: Math.cos(h), x: 0, y: 0, z: Math.sin(h) };
};

describe("hand skeleton", () => {
  it("rotates by a quaternion and composes rotations", () => {
    const [x, y, z] = rotate(aboutZ(90), [1, 0, 0]);
    expect([x, y, z].map((v) => Math.round(v * 1e6) / 1e6 + 0)).toEqual([0, 1, 0]);
    const twice = multiply(aboutZ(45), aboutZ(45));
    expect(rotate(twice, [1, 0, 0]).map((v) => Math.round(v * 1e6) / 1e6 + 0)).toEqual([0, 1, 0]);
  });

  it("lays a resting finger straight along x from its knuckle", () => {
    const index = jointPositions(restPose())[1];
    const [base, , , tip] = index;
    expect(base).toEqual([...chains[1].base]);
    expect(tip[0]).toBeCloseTo(chains[1].base[0] + 1.5 + 0.95 + 0.75);
    expect(tip[1]).toBeCloseTo(0);
  });

  it("carries a knuckle's flex on to the bones after it", () => {
    const pose = restPose();
    pose.middle.mcp = aboutZ(90);
    const [base, knuckleEnd, , tip] = jointPositions(pose)[2];
    expect(knuckleEnd[0]).toBeCloseTo(base[0]);
    expect(knuckleEnd[1]).toBeCloseTo(1.6);
    expect(tip[0]).toBeCloseTo(base[0]);
    expect(tip[1]).toBeCloseTo(1.6 + 1.05 + 0.8);
  });
});
