// The shell's facility commands the page may call for its own window.
import { bridge } from "./client";

const facility = <T = null>(name: string, args: Record<string, unknown> = {}) =>
  bridge().invoke<T>(`plugin:${name}`, args);
const windowOp = <T = null>(op: string) => facility<T>(`window|${op}`, { label: bridge().label });

export const appWindow = {
  show: () => windowOp("show"),
  close: () => windowOp("close"),
  minimize: () => windowOp("minimize"),
  toggleMaximize: () => windowOp("toggle_maximize"),
  isMaximized: () => windowOp<boolean>("is_maximized"),
  startDragging: () => windowOp("start_dragging"),
  internalToggleMaximize: () => windowOp("internal_toggle_maximize"),
};

export const appVersion = () => facility<string>("app|version");

export const autostart = {
  isEnabled: () => facility<boolean>("autostart|is_enabled"),
  enable: () => facility("autostart|enable"),
  disable: () => facility("autostart|disable"),
};

/** Opens an address with the system (used for toast links). */
export const openWithSystem = (path: string) => facility("shell|open", { path });

/** Only these schemes leave the page for the system's opener. */
export function isWebAddress(link: string): boolean {
  return /^https?:\/\//i.test(link);
}
