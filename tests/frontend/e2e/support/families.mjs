// The glove families a walk can be run for: the simulator's options that make its dongle, the
// prefix of the family's commands and the section of the saved configuration that holds its
// gloves. A walk written for any glove reads its family from $TESSARON_WALK_FAMILY (the
// second generation when unset).
export const families = {
  fennick2: { plugArgs: [], prefix: "fennick2", config: "fennick2", name: "Fennick2" },
  fennick: { plugArgs: ["--pid", "0x7B27"], prefix: "fennick", config: "fennick", name: "Fennick" },
};

export function walkFamily() {
  const name = process.env.TESSARON_WALK_FAMILY ?? "fennick2";
  const family = families[name];
  if (!family) throw new Error(`no glove family ${name}`);
  return family;
}
