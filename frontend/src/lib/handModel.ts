// Our rigged hand models and how a pose drives them: every joint of a pose turns the bone of
// the same name ("index_pip"), whose bind rotation is the identity, so the bone's local
// rotation is the joint's quaternion itself. The finger metacarpals ("index_cmc") and the
// tips stay as they are.
import type { Object3D } from "three";
import type { HandPose, Quaternion } from "../state/hand";
import { chains } from "./handSkeleton";

export const drivenJoints = chains.flatMap(({ finger, joints }) => joints.map((joint) => ({ finger, joint, bone: `${finger}_${joint}` })));

export type HandBones = Map<string, Object3D>;

/** The driven bones of a loaded hand model; fails when the model lacks one. */
export function findBones(model: Object3D): HandBones {
  const bones: HandBones = new Map();
  for (const { bone } of drivenJoints) {
    const node = model.getObjectByName(bone);
    if (!node) throw new Error(`the hand model has no bone ${bone}`);
    bones.set(bone, node);
  }
  return bones;
}

export function applyPose(bones: HandBones, pose: HandPose): void {
  for (const { finger, joint, bone } of drivenJoints) {
    const q = (pose[finger] as unknown as Record<string, Quaternion>)[joint];
    bones.get(bone)!.quaternion.set(q.x, q.y, q.z, q.w);
  }
}
