#!/usr/bin/env node
// Writes our own rigged hand models, Hand_L.glb and Hand_R.glb, into the folder given (by
// default the front end's assets). The right hand is the left one reflected through the
// wrist: its bones hang under a node scaled by -1, which turns with every rotation, so both
// hands take the same pose quaternions. The output depends on nothing but this folder's code
// and the shared proportions, byte for byte.
// Usage: node tools/hand-model/generate.mjs [out dir]
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { buildLeftHand } from "./hand.mjs";
import { writeGlb } from "./glb.mjs";

const source = new URL("../../frontend/src/", import.meta.url).pathname;
const proportions = JSON.parse(readFileSync(join(source, "lib/handProportions.json"), "utf8"));

function handDocument(name, { bones, mesh }, reflected) {
  const sign = reflected ? -1 : 1;
  const firstJoint = 3; // nodes: 0 the hand, 1 its mesh, 2 the armature, then the joints
  const nodes = [
    { name, children: [1, 2] },
    { name: `${name}_mesh`, mesh: 0, skin: 0 },
    { name: "Armature", children: [], ...(reflected ? { scale: [-1, -1, -1] } : {}) },
  ];
  for (const bone of bones) {
    const parent = bone.parent === -1 ? [0, 0, 0] : bones[bone.parent].position;
    nodes.push({ name: bone.name, translation: bone.position.map((v, i) => Math.fround(v - parent[i])) });
    const holder = bone.parent === -1 ? nodes[2] : nodes[firstJoint + bone.parent];
    (holder.children ??= []).push(nodes.length - 1);
  }
  // A joint's bind matrix places it at sign * position; its inverse, column-major.
  const inverseBind = new Float32Array(bones.length * 16);
  bones.forEach(({ position }, i) => {
    inverseBind.set([sign, 0, 0, 0, 0, sign, 0, 0, 0, 0, sign, 0, -position[0], -position[1], -position[2], 1], i * 16);
  });
  const indices = [...mesh.indices];
  if (reflected) for (let i = 0; i < indices.length; i += 3) [indices[i + 1], indices[i + 2]] = [indices[i + 2], indices[i + 1]];
  const document = {
    asset: { version: "2.0", generator: "Tessaron hand-model generator", copyright: "Tessaron's own model, generated from its hand proportions" },
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes,
    skins: [{ joints: bones.map((_, i) => firstJoint + i), inverseBindMatrices: "@inverseBind", skeleton: 2 }],
    materials: [{ name: "skin", pbrMetallicRoughness: { baseColorFactor: [1, 1, 1, 1], metallicFactor: 0, roughnessFactor: 0.7 } }],
    meshes: [{ name: `${name}_mesh`, primitives: [{ attributes: { POSITION: "@positions", NORMAL: "@normals", JOINTS_0: "@joints", WEIGHTS_0: "@weights" }, indices: "@indices", material: 0 }] }],
  };
  return writeGlb(document, [
    { name: "positions", data: new Float32Array(mesh.positions.map((v) => sign * v)), type: "VEC3", target: "vertex", bounds: true },
    { name: "normals", data: new Float32Array(mesh.normals.map((v) => sign * v)), type: "VEC3", target: "vertex" },
    { name: "joints", data: new Uint8Array(mesh.joints), type: "VEC4", target: "vertex" },
    { name: "weights", data: new Float32Array(mesh.weights), type: "VEC4", target: "vertex" },
    { name: "indices", data: new Uint16Array(indices), type: "SCALAR", target: "index" },
    { name: "inverseBind", data: inverseBind, type: "MAT4" },
  ]);
}

const out = process.argv[2] ?? join(source, "assets/hands");
mkdirSync(out, { recursive: true });
const hand = buildLeftHand(proportions);
writeFileSync(join(out, "Hand_L.glb"), handDocument("Hand_L", hand, false));
writeFileSync(join(out, "Hand_R.glb"), handDocument("Hand_R", hand, true));
