// A title-bar element marked as drag region moves the window on a left press and
// toggles maximised on a double press; presses on its buttons stay buttons.
import { appWindow } from "../bridge/facilities";

export function dragRegion(node: HTMLElement) {
  const onDown = (event: MouseEvent) => {
    if (event.button !== 0 || (event.target as HTMLElement).closest("button, input, select, a")) return;
    if (event.detail === 2) appWindow.internalToggleMaximize().catch(() => {});
    else appWindow.startDragging().catch(() => {});
  };
  node.setAttribute("data-tessaron-drag-region", "");
  node.addEventListener("mousedown", onDown);
  return { destroy: () => node.removeEventListener("mousedown", onDown) };
}
