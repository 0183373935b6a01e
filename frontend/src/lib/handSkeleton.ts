// Joint positions of a hand from its pose: each bone lies along its own x axis, turned by its
// joint's rotation on top of its parent's (flex about z, splay about y). The palm's knuckles
// and the bone lengths are our own proportions, in units of about 2 cm.
import type { HandPose, Quaternion } from "../state/fennick2State";

export type Vec3 = [number, number, number];

export function multiply(a: Quaternion, b: Quaternion): Quaternion {
  return {
    w: a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    x: a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
    y: a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
    z: a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
  };
}

export function rotate(q: Quaternion, [x, y, z]: Vec3): Vec3 {
  // v' = v + 2 r x (r x v + w v), with r the vector part of q
  const cx = q.y * z - q.z * y + q.w * x;
  const cy = q.z * x - q.x * z + q.w * y;
  const cz = q.x * y - q.y * x + q.w * z;
  return [x + 2 * (q.y * cz - q.z * cy), y + 2 * (q.z * cx - q.x * cz), z + 2 * (q.x * cy - q.y * cx)];
}

/** Knuckle of each finger and its three bone lengths. */
export const chains = [
  { finger: "thumb", joints: ["cmc", "mcp", "ip"], base: [-1.2, 0, -1.9], lengths: [1.3, 1.1, 0.9] },
  { finger: "index", joints: ["mcp", "pip", "dip"], base: [1.6, 0, -1.1], lengths: [1.5, 0.95, 0.75] },
  { finger: "middle", joints: ["mcp", "pip", "dip"], base: [1.7, 0, -0.35], lengths: [1.6, 1.05, 0.8] },
  { finger: "ring", joints: ["mcp", "pip", "dip"], base: [1.6, 0, 0.4], lengths: [1.5, 1.0, 0.75] },
  { finger: "little", joints: ["mcp", "pip", "dip"], base: [1.4, 0, 1.1], lengths: [1.2, 0.8, 0.65] },
] as const;

/** Per finger, its knuckle and the end points of its three bones, in the hand's frame. */
export function jointPositions(pose: HandPose): Vec3[][] {
  return chains.map(({ finger, joints, base, lengths }) => {
    const rotations = pose[finger] as unknown as Record<string, Quaternion>;
    let turn: Quaternion = { w: 1, x: 0, y: 0, z: 0 };
    let at: Vec3 = [...base];
    const points: Vec3[] = [at];
    joints.forEach((joint, i) => {
      turn = multiply(turn, rotations[joint]);
      const [dx, dy, dz] = rotate(turn, [lengths[i], 0, 0]);
      at = [at[0] + dx, at[1] + dy, at[2] + dz];
      points.push(at);
    });
    return points;
  });
}
