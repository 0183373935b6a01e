// Shows the one tooltip of the page for an element on hover and keyboard focus.
import { app } from "../state/app.svelte";

export function tooltip(node: HTMLElement, text: string) {
  let current = text;
  const show = () => {
    const r = node.getBoundingClientRect();
    const x = Math.min(Math.max(r.left + r.width / 2, 90), window.innerWidth - 90);
    app.tooltip = { active: true, x, y: r.bottom + 6, text: current };
  };
  // Deferred: a focused element that is removed fires "blur" while the page is being updated,
  // when state must not change.
  const hide = () => queueMicrotask(() => (app.tooltip.active = false));
  node.addEventListener("mouseenter", show);
  node.addEventListener("focus", show);
  node.addEventListener("mouseleave", hide);
  node.addEventListener("blur", hide);
  return {
    update: (next: string) => (current = next),
    destroy: () => {
      hide();
      node.removeEventListener("mouseenter", show);
      node.removeEventListener("focus", show);
      node.removeEventListener("mouseleave", hide);
      node.removeEventListener("blur", hide);
    },
  };
}
