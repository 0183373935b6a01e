// Reads the local positions of the avatar's left-hand bones from a VRM file (a binary glTF
// whose humanoid table names the bone nodes; VRM 0.x and 1.0 layouts).

export const handBones = [
  "leftIndexProximal", "leftIndexIntermediate", "leftIndexDistal",
  "leftMiddleProximal", "leftMiddleIntermediate", "leftMiddleDistal",
  "leftRingProximal", "leftRingIntermediate", "leftRingDistal",
  "leftLittleProximal", "leftLittleIntermediate", "leftLittleDistal",
  "leftThumbMetacarpal", "leftThumbProximal", "leftThumbDistal",
  "leftHand",
] as const;

interface Gltf {
  nodes?: { translation?: number[] }[];
  extensions?: {
    VRMC_vrm?: { humanoid?: { humanBones?: Record<string, { node: number }> } };
    VRM?: { humanoid?: { humanBones?: { bone: string; node: number }[] } };
  };
}

/** The glTF JSON of a binary glTF file, or null when the bytes are not one. */
export function readGlbJson(bytes: ArrayBuffer): Gltf | null {
  if (bytes.byteLength < 20) return null;
  const view = new DataView(bytes);
  if (view.getUint32(0, true) !== 0x46546c67) return null; // "glTF"
  const chunkLength = view.getUint32(12, true);
  if (view.getUint32(16, true) !== 0x4e4f534a || 20 + chunkLength > bytes.byteLength) return null; // "JSON"
  try {
    return JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 20, chunkLength))) as Gltf;
  } catch {
    return null;
  }
}

/** Bone name to node index; VRM 0.x calls the first thumb bone "leftThumbProximal". */
function boneNodes(gltf: Gltf): Map<string, number> {
  const nodes = new Map<string, number>();
  const v1 = gltf.extensions?.VRMC_vrm?.humanoid?.humanBones;
  if (v1) {
    for (const [name, bone] of Object.entries(v1)) nodes.set(name, bone.node);
    return nodes;
  }
  const v0 = gltf.extensions?.VRM?.humanoid?.humanBones ?? [];
  const rename: Record<string, string> = {
    leftThumbProximal: "leftThumbMetacarpal",
    leftThumbIntermediate: "leftThumbProximal",
  };
  for (const bone of v0) nodes.set(rename[bone.bone] ?? bone.bone, bone.node);
  return nodes;
}

/** x, y, z of each listed bone the avatar has, in list order (48 numbers with all bones). */
export function handBonePositions(gltf: Gltf): number[] {
  const nodes = boneNodes(gltf);
  const positions: number[] = [];
  for (const bone of handBones) {
    const index = nodes.get(bone);
    const node = index === undefined ? undefined : gltf.nodes?.[index];
    if (!node) continue;
    const [x, y, z] = node.translation ?? [0, 0, 0];
    positions.push(x, y, z);
  }
  return positions;
}
