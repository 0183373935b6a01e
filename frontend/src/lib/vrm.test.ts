import { describe, expect, it } from "vitest";
import { handBonePositions, handBones, readGlbJson } from "./vrm";

function glb(json: object): ArrayBuffer {
  let text = JSON.stringify(json);
  while (text.length % 4) text += " ";
  const body = new TextEncoder().encode(text);
  const out = new ArrayBuffer(20 + body.length);
  const view = new DataView(out);
  view.setUint32(0, 0x46546c67, true);
  view.setUint32(4, 2, true);
  view.setUint32(8, out.byteLength, true);
  view.setUint32(12, body.length, true);
  view.setUint32(16, 0x4e4f534a, true);
  new Uint8Array(out, 20).set(body);
  return out;
}

describe("VRM hand bones", () => {
  it("gives 48 numbers in bone order for a full VRM 1.0 hand", () => {
    const humanBones = Object.fromEntries(handBones.map((b, i) => [b, { node: i }]));
    const nodes = handBones.map((_, i) => ({ translation: [i, i + 0.5, 2 * i] }));
    const positions = handBonePositions(readGlbJson(glb({ nodes, extensions: { VRMC_vrm: { humanoid: { humanBones } } } }))!);
    expect(positions).toHaveLength(48);
    expect(positions.slice(0, 3)).toEqual([0, 0.5, 0]);
    expect(positions.slice(45)).toEqual([15, 15.5, 30]);
  });

  it("skips missing bones and maps the VRM 0.x thumb names", () => {
    const gltf = readGlbJson(
      glb({
        nodes: [{ translation: [1, 2, 3] }, {}],
        extensions: { VRM: { humanoid: { humanBones: [{ bone: "leftThumbProximal", node: 0 }, { bone: "leftHand", node: 1 }] } } },
      }),
    )!;
    expect(handBonePositions(gltf)).toEqual([1, 2, 3, 0, 0, 0]);
  });

  it("refuses bytes that are not binary glTF", () => {
    expect(readGlbJson(new TextEncoder().encode("not a model file at all").buffer)).toBeNull();
  });
});
