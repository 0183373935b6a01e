// Joint positions of a hand from its pose: each bone lies along its own x axis, turned by its
// joint's rotation on top of its parent's (flex about z, splay about y). The knuckles and the
// bone lengths are our own proportions (handProportions.json), shared with the 3D hand models.
import type { FingerName, HandPose, Quaternion } from "../state/hand";
import proportions from "./handProportions.json";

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

export interface Chain {
  finger: FingerName;
  joints: string[];
  /** The knuckle the chain starts at. */
  base: Vec3;
  /** Its three bone lengths. */
  lengths: [number, number, number];
}

export const chains = proportions.chains as Chain[];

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
