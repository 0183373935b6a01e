// The core's commands as the application screens call them: the generated bindings over the
// page's bridge client, with the fallible ones turned into outcomes.
import { bindCommands } from "../bindings/commands";
import { bridge, CommandError } from "./client";

const generated = bindCommands(<T>(cmd: string, args: Record<string, unknown>) => bridge().invoke<T>(cmd, args));

/** A fallible command's outcome as a value, so its screen can show an error state. */
export type Outcome<T> = { status: "ok"; data: T } | { status: "error"; error: unknown };

async function outcome<T>(run: () => Promise<T>): Promise<Outcome<T>> {
  try {
    return { status: "ok", data: await run() };
  } catch (e) {
    if (e instanceof CommandError) return { status: "error", error: e.value };
    throw e;
  }
}

export const commands = {
  ...generated,
  installUsbDriver: () => outcome(generated.installUsbDriver),
  installOpenvrDriver: () => outcome(generated.installOpenvrDriver),
  uninstallOpenvrDriver: () => outcome(generated.uninstallOpenvrDriver),
  isOpenvrDriverInstalled: () => outcome(generated.isOpenvrDriverInstalled),
  checkForUpdates: () => outcome(generated.checkForUpdates),
  runUpdater: () => outcome(generated.runUpdater),
  // The "Debug" ribbon's command; the core has none, so it is not in the command table.
  showDebugTool: () => bridge().invoke<null>("show_debug_tool"),
};
