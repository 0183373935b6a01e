// Our own left hand, built from the shared proportions: a bone tree of 24 joints (per finger
// its metacarpal "cmc", its three joints and an end "tip"; the thumb has cmc, mcp, ip, tip)
// and a skinned surface of tubes round the finger bones on a rounded palm slab. Every bone's
// bind rotation is the identity, so a joint takes a pose's quaternion as its local rotation.
// Model space: centimetres, the wrist at the origin, x to the fingertips, y out of the palm,
// z from the thumb to the little finger.

const AROUND = 14; // vertices round a finger's cross-section
const PALM_AROUND = 28;
const PALM_RINGS = 9;
const CAP_RINGS = 4;

// Half-widths (across the hand) of each finger's bones in proportion units, from knuckle to tip;
// thickness is a share of the width.
const FINGER_WIDTH = {
  thumb: [0.5, 0.42, 0.37],
  index: [0.36, 0.32, 0.28],
  middle: [0.37, 0.33, 0.29],
  ring: [0.35, 0.31, 0.27],
  little: [0.31, 0.27, 0.24],
};
const THICKNESS = 0.85;
const PALM = { halfWidthAtWrist: 1.25, halfWidthAtKnuckles: 1.5, halfThickness: 0.48 };

export function buildLeftHand(proportions) {
  const { chains, wristX, centimetresPerUnit: cm } = proportions;
  const at = ([x, y, z]) => [(x - wristX) * cm, y * cm, z * cm];
  const bones = [];
  const addBone = (name, parent, position) => (bones.push({ name, parent, position }), bones.length - 1);
  const mesh = { positions: [], normals: [], joints: [], weights: [], indices: [] };

  const knuckles = [];
  for (const { finger, joints, base, lengths } of chains) {
    // The fingers' metacarpals run parallel to the x axis from near the wrist to the knuckle;
    // the thumb's own "cmc" joint is its first bone.
    let parent = -1;
    const points = [base];
    for (const length of lengths) points.push([points.at(-1)[0] + length, base[1], base[2]]);
    if (finger !== "thumb") {
      parent = addBone(`${finger}_cmc`, -1, at([wristX + 0.35, base[1], base[2]]));
      knuckles.push({ z: base[2], x: base[0], bone: parent });
    }
    const chainBones = [];
    for (const [i, joint] of joints.entries()) {
      parent = addBone(`${finger}_${joint}`, parent, at(points[i]));
      chainBones.push(parent);
    }
    addBone(`${finger}_tip`, parent, at(points[3]));
    const first = bones[chainBones[0]].parent;
    addTube(mesh, {
      points: points.map(at),
      bones: chainBones,
      startBone: first === -1 ? chainBones[0] : first,
      widths: FINGER_WIDTH[finger].map((w) => w * cm),
    });
  }
  addPalm(mesh, knuckles, { wristX, cm });
  if (bones.length !== 24) throw new Error(`the bone tree has ${bones.length} joints`);
  return { bones, mesh: smoothNormals(mesh) };
}

// A tube along a straight chain of bones, rounded at both ends. A ring at a joint belongs half
// to the bone before it, so the surface bends smoothly there.
function addTube(mesh, { points, bones, startBone, widths }) {
  const rings = [];
  const ring = (x, y, z, halfWidth, influence) => rings.push({ centre: [x, y, z], halfWidth, influence });
  const [x0, y0, z0] = points[0];
  for (let k = CAP_RINGS; k >= 1; k--) {
    const phi = ((Math.PI / 2) * k) / (CAP_RINGS + 1);
    ring(x0 - widths[0] * Math.sin(phi), y0, z0, widths[0] * Math.cos(phi), [[bones[0], 1]]);
  }
  const SPAN = [0, 0.2, 0.5, 0.8];
  const OWN = [0.5, 0.9, 1, 1];
  for (const [b, bone] of bones.entries()) {
    const [xa, ya, za] = points[b];
    const length = points[b + 1][0] - xa;
    const next = widths[b + 1] ?? widths[b] * 0.9;
    const before = b === 0 ? startBone : bones[b - 1];
    for (const [i, t] of SPAN.entries()) {
      const own = before === bone ? 1 : OWN[i];
      const influence = own === 1 ? [[bone, 1]] : [[bone, own], [before, 1 - own]];
      ring(xa + t * length, ya, za, widths[b] + (next - widths[b]) * t, influence);
    }
  }
  const last = bones.at(-1);
  const [x1, y1, z1] = points.at(-1);
  const tipWidth = widths.at(-1) * 0.9;
  for (let k = 0; k <= CAP_RINGS; k++) {
    const phi = ((Math.PI / 2) * k) / (CAP_RINGS + 1);
    ring(x1 + tipWidth * Math.sin(phi), y1, z1, tipWidth * Math.cos(phi), [[last, 1]]);
  }
  const start = mesh.positions.length / 3;
  for (const { centre, halfWidth, influence } of rings) {
    for (let j = 0; j < AROUND; j++) {
      const a = (2 * Math.PI * j) / AROUND;
      addVertex(mesh, [centre[0], centre[1] + Math.sin(a) * halfWidth * THICKNESS, centre[2] + Math.cos(a) * halfWidth], influence);
    }
  }
  stitchRings(mesh, start, rings.length, AROUND);
  capEnd(mesh, [x0 - widths[0], y0, z0], [[bones[0], 1]], start, AROUND, false);
  capEnd(mesh, [x1 + tipWidth, y1, z1], [[last, 1]], start + (rings.length - 1) * AROUND, AROUND, true);
}

// The palm: a slab of rounded-rectangle cross-section from the wrist to the knuckle line, each
// part weighted to the nearest finger's metacarpal.
function addPalm(mesh, knuckles, { wristX, cm }) {
  const start = mesh.positions.length / 3;
  const nearest = (z) => knuckles.reduce((a, b) => (Math.abs(b.z - z) < Math.abs(a.z - z) ? b : a));
  const knuckleX = (z) => {
    const sorted = [...knuckles].sort((a, b) => a.z - b.z);
    if (z <= sorted[0].z) return sorted[0].x;
    for (let i = 1; i < sorted.length; i++) {
      if (z <= sorted[i].z) {
        const t = (z - sorted[i - 1].z) / (sorted[i].z - sorted[i - 1].z);
        return sorted[i - 1].x + t * (sorted[i].x - sorted[i - 1].x);
      }
    }
    return sorted.at(-1).x;
  };
  const edge = (c) => Math.sign(c) * Math.abs(c) ** 0.5; // a superellipse: flat sides, round corners
  for (let r = 0; r < PALM_RINGS; r++) {
    const u = r / (PALM_RINGS - 1);
    const halfWidth = PALM.halfWidthAtWrist + (PALM.halfWidthAtKnuckles - PALM.halfWidthAtWrist) * Math.sin((u * Math.PI) / 2);
    for (let j = 0; j < PALM_AROUND; j++) {
      const a = (2 * Math.PI * j) / PALM_AROUND;
      const z = edge(Math.cos(a)) * halfWidth;
      const y = edge(Math.sin(a)) * PALM.halfThickness;
      const x = wristX + u * (knuckleX(z) + 0.1 - wristX);
      addVertex(mesh, [(x - wristX) * cm, y * cm, z * cm], [[nearest(z).bone, 1]]);
    }
  }
  stitchRings(mesh, start, PALM_RINGS, PALM_AROUND);
  const middle = nearest(0).bone;
  capEnd(mesh, [0, 0, 0], [[middle, 1]], start, PALM_AROUND, false);
  const far = knuckleX(0) + 0.1;
  capEnd(mesh, [(far - wristX) * cm, 0, 0], [[middle, 1]], start + (PALM_RINGS - 1) * PALM_AROUND, PALM_AROUND, true);
}

function addVertex(mesh, position, influence) {
  mesh.positions.push(...position);
  const joints = [0, 0, 0, 0];
  const weights = [0, 0, 0, 0];
  influence.forEach(([bone, weight], i) => ((joints[i] = bone), (weights[i] = weight)));
  mesh.joints.push(...joints);
  mesh.weights.push(...weights);
}

// Quads between consecutive rings, wound counter-clockwise seen from outside.
function stitchRings(mesh, start, count, around) {
  for (let r = 0; r + 1 < count; r++) {
    for (let j = 0; j < around; j++) {
      const a = start + r * around + j;
      const b = start + r * around + ((j + 1) % around);
      const c = a + around;
      const d = b + around;
      mesh.indices.push(a, d, b, a, c, d);
    }
  }
}

// A fan from one point to a ring, closing the tube's start or end.
function capEnd(mesh, point, influence, ringStart, around, atEnd) {
  const centre = mesh.positions.length / 3;
  addVertex(mesh, point, influence);
  for (let j = 0; j < around; j++) {
    const a = ringStart + j;
    const b = ringStart + ((j + 1) % around);
    mesh.indices.push(...(atEnd ? [b, a, centre] : [a, b, centre]));
  }
}

function smoothNormals(mesh) {
  const n = new Float64Array(mesh.positions.length);
  const p = mesh.positions;
  for (let i = 0; i < mesh.indices.length; i += 3) {
    const [a, b, c] = [mesh.indices[i] * 3, mesh.indices[i + 1] * 3, mesh.indices[i + 2] * 3];
    const u = [p[b] - p[a], p[b + 1] - p[a + 1], p[b + 2] - p[a + 2]];
    const v = [p[c] - p[a], p[c + 1] - p[a + 1], p[c + 2] - p[a + 2]];
    const face = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
    for (const k of [a, b, c]) for (let d = 0; d < 3; d++) n[k + d] += face[d];
  }
  for (let k = 0; k < n.length; k += 3) {
    const length = Math.hypot(n[k], n[k + 1], n[k + 2]) || 1;
    for (let d = 0; d < 3; d++) n[k + d] /= length;
  }
  return { ...mesh, normals: Array.from(n) };
}
