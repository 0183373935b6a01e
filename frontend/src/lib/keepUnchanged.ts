// A new copy of parsed JSON that keeps the previous copy's objects and arrays wherever nothing
// in them changed, so that what reads an unchanged part (a hand's pose, the configuration)
// sees the same object and is not redrawn.

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === "object" && v !== null && !Array.isArray(v);

/** `next`, or `previous` where they are equal, part by part; neither is changed. */
export function keepUnchanged<T>(previous: unknown, next: T): T {
  if (previous === next) return next;
  if (Array.isArray(previous) && Array.isArray(next)) {
    const kept = next.map((item, i) => keepUnchanged(previous[i], item));
    return (kept.length === previous.length && kept.every((item, i) => item === previous[i]) ? previous : kept) as T;
  }
  if (isObject(previous) && isObject(next)) {
    const keys = Object.keys(next);
    let same = keys.length === Object.keys(previous).length;
    const kept: Record<string, unknown> = {};
    for (const key of keys) {
      kept[key] = keepUnchanged(previous[key], next[key]);
      same &&= key in previous && kept[key] === previous[key];
    }
    return (same ? previous : kept) as T;
  }
  return next;
}
