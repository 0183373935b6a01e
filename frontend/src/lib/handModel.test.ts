// @vitest-environment node
// The generated hand models driven by poses: each joint's bone takes its quaternion, so the
// bones land where the flat figure's own kinematics put the joints, the right hand mirrored.
import { describe, expect, it } from "vitest";
import { type BufferAttribute, Euler, type Mesh, type Object3D, Quaternion as ThreeQuaternion, Vector3 } from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";
import { applyPose, findBones } from "./handModel";
import { placeHand, type Side } from "./handScene";
import { chains, jointPositions } from "./handSkeleton";
import proportions from "./handProportions.json";
import { posePictures } from "./posePictures";
import { restPose, type HandPose, type Quaternion } from "../state/hand";

import leftModel from "../assets/hands/Hand_L.glb?inline";
import rightModel from "../assets/hands/Hand_R.glb?inline";

// The committed files, read from their data URLs.
async function load(side: Side): Promise<Object3D> {
  const bytes = await (await fetch(side === "left" ? leftModel : rightModel)).arrayBuffer();
  return (await new GLTFLoader().parseAsync(bytes, "")).scene;
}

const turn = (x: number, y: number, z: number): Quaternion => {
  const q = new ThreeQuaternion().setFromEuler(new Euler(x, y, z));
  return { w: q.w, x: q.x, y: q.y, z: q.z };
};

// A pose whose joints turn about all three axes, so a mix-up of components shows.
function twisted(): HandPose {
  const pose = restPose();
  pose.thumb.cmc = turn(0.5, 0.2, 0.4);
  pose.index.mcp = turn(0.1, -0.3, 0.9);
  pose.middle.pip = turn(-0.2, 0.1, 1.2);
  pose.little.dip = turn(0.3, 0.4, 0.6);
  return pose;
}

const poses: [string, HandPose][] = [
  ["rest", restPose()],
  ["fist", posePictures.fist],
  ["twisted", twisted()],
];

// Each finger's joints from its knuckle to its tip, as the model names them.
const chainBones = chains.map(({ finger, joints }) => [...joints, "tip"].map((j) => `${finger}_${j}`));

const positionOf = (model: Object3D, name: string) => {
  model.updateMatrixWorld(true);
  return new Vector3().setFromMatrixPosition(model.getObjectByName(name)!.matrixWorld);
};

// Where the flat figure puts a joint, in the model's centimetres from the wrist.
const expected = ([x, y, z]: number[], sign: number) =>
  new Vector3(x - proportions.wristX, y, z).multiplyScalar(proportions.centimetresPerUnit * sign);

describe("hand models", () => {
  it.each(["left", "right"] as const)("%s: a tree of 24 joints, each finger a chain from its metacarpal to its tip", async (side) => {
    const model = await load(side);
    const bones: string[] = [];
    model.traverse((o) => (o as { isBone?: boolean }).isBone && bones.push(o.name));
    expect(bones).toHaveLength(24);
    for (const names of chainBones) {
      const finger = names[0].split("_")[0];
      const links = finger === "thumb" ? names : [`${finger}_cmc`, ...names];
      for (let i = 1; i < links.length; i++) expect(model.getObjectByName(links[i])!.parent!.name).toBe(links[i - 1]);
    }
    expect(() => findBones(model)).not.toThrow();
  });

  it.each(["left", "right"] as const)("%s: the surface faces outwards, its normals with it", async (side) => {
    const model = await load(side);
    let mesh: Mesh | undefined;
    model.traverse((o) => (o as Mesh).isMesh && (mesh = o as Mesh));
    const { index, attributes } = mesh!.geometry;
    const at = (attribute: BufferAttribute, i: number) => new Vector3().fromBufferAttribute(attribute, index!.getX(i));
    // Six times the enclosed volume (positive when the triangles wind counter-clockwise seen
    // from outside), and how far the stored normals agree with the triangles' own.
    let volume = 0;
    let disagreeing = 0;
    for (let i = 0; i < index!.count; i += 3) {
      const [a, b, c] = [0, 1, 2].map((k) => at(attributes.position as BufferAttribute, i + k));
      const face = new Vector3().crossVectors(b.clone().sub(a), c.clone().sub(a));
      volume += a.dot(new Vector3().crossVectors(b, c));
      const normal = at(attributes.normal as BufferAttribute, i);
      if (face.lengthSq() > 1e-12 && normal.dot(face) <= 0) disagreeing++;
    }
    expect(volume).toBeGreaterThan(6 * 100); // a hand holds well over 100 cm³
    expect(disagreeing).toBe(0);
  });

  describe.each(poses)("the %s pose", (_, pose) => {
    it.each([["left", 1], ["right", -1]] as const)("puts the %s hand's joints where the figure's kinematics do", async (side, sign) => {
      const model = await load(side);
      applyPose(findBones(model), pose);
      const figure = jointPositions(pose);
      chainBones.forEach((names, f) =>
        names.forEach((name, k) => {
          const got = positionOf(model, name);
          const want = expected(figure[f][k], sign);
          expect(got.distanceTo(want), `${side} ${name}`).toBeLessThan(1e-4);
        }),
      );
    });

    it("shows the two placed hands as mirror images of each other", async () => {
      const [left, right] = await Promise.all([load("left"), load("right")]);
      for (const [side, model] of [["left", left], ["right", right]] as const) {
        applyPose(findBones(model), pose);
        placeHand(model, side, false);
      }
      for (const name of chainBones.flat()) {
        const mirrored = positionOf(left, name).multiply(new Vector3(-1, 1, 1));
        expect(mirrored.distanceTo(positionOf(right, name)), name).toBeLessThan(1e-3);
      }
    });
  });

  it("fails on a model without a driven bone", async () => {
    const model = await load("left");
    model.getObjectByName("ring_pip")!.name = "renamed";
    expect(() => findBones(model)).toThrow(/ring_pip/);
  });
});
