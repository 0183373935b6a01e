// A binary glTF 2.0 file (.glb) from a JSON document and the typed arrays its accessors read:
// each array becomes a buffer view of its own, 4-byte aligned, in the order given, so the
// same input always gives the same bytes.

const COMPONENT = new Map([
  [Float32Array, 5126],
  [Uint16Array, 5123],
  [Uint8Array, 5121],
]);
const ARRAY_BUFFER = 34962;
const ELEMENT_ARRAY_BUFFER = 34963;

const pad4 = (n) => (n + 3) & ~3;

/**
 * Adds accessors for the arrays to the document and returns the file.
 * arrays: [{ name, data, type: "VEC3" | "VEC4" | "SCALAR" | "MAT4", target?: "vertex" | "index", bounds?: true }];
 * the document's fields that refer to an array use its name, replaced here by the accessor index.
 */
export function writeGlb(document, arrays) {
  const size = { SCALAR: 1, VEC3: 3, VEC4: 4, MAT4: 16 };
  const bufferViews = [];
  const accessors = [];
  const index = new Map();
  let length = 0;
  for (const { name, data, type, target, bounds } of arrays) {
    const view = { buffer: 0, byteOffset: length, byteLength: data.byteLength };
    if (target) view.target = target === "index" ? ELEMENT_ARRAY_BUFFER : ARRAY_BUFFER;
    const accessor = { bufferView: bufferViews.length, componentType: COMPONENT.get(data.constructor), count: data.length / size[type], type };
    if (bounds) Object.assign(accessor, boundsOf(data, size[type]));
    index.set(name, accessors.length);
    bufferViews.push(view);
    accessors.push(accessor);
    length = pad4(length + data.byteLength);
  }
  const json = JSON.stringify({ ...resolve(document, index), accessors, bufferViews, buffers: [{ byteLength: length }] });
  const jsonBytes = Buffer.alloc(pad4(Buffer.byteLength(json)), " ");
  jsonBytes.write(json);
  const bin = Buffer.alloc(length);
  for (const [i, { data }] of arrays.entries()) {
    Buffer.from(data.buffer, data.byteOffset, data.byteLength).copy(bin, bufferViews[i].byteOffset);
  }
  const header = Buffer.alloc(12);
  header.write("glTF", 0);
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + 8 + jsonBytes.length + 8 + bin.length, 8);
  return Buffer.concat([header, chunk("JSON", jsonBytes), chunk("BIN\0", bin)]);
}

function chunk(kind, bytes) {
  const head = Buffer.alloc(8);
  head.writeUInt32LE(bytes.length, 0);
  head.write(kind, 4);
  return Buffer.concat([head, bytes]);
}

function boundsOf(data, width) {
  const min = Array(width).fill(Infinity);
  const max = Array(width).fill(-Infinity);
  for (let i = 0; i < data.length; i++) {
    min[i % width] = Math.min(min[i % width], data[i]);
    max[i % width] = Math.max(max[i % width], data[i]);
  }
  return { min, max };
}

// Replaces every string value of the form "@name" by the index of that array's accessor.
function resolve(value, index) {
  if (typeof value === "string" && value.startsWith("@")) {
    if (!index.has(value.slice(1))) throw new Error(`no array named ${value.slice(1)}`);
    return index.get(value.slice(1));
  }
  if (Array.isArray(value)) return value.map((v) => resolve(v, index));
  if (value && typeof value === "object") return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, resolve(v, index)]));
  return value;
}
