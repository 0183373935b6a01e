// A screen's copy of the device state: read from the device-state client 60 times a second
// and replaced only when a new message has arrived, so an idle device costs no rendering.
// Call it while a component is set up; the timer ends with the component.
export function followDevice<T>(read: () => T | null | undefined, fallback: T): { readonly value: T } {
  let source: T | null | undefined = null;
  let value = $state.raw(fallback);
  $effect(() => {
    const timer = setInterval(() => {
      const next = read();
      if (next === null || next === undefined || next === source) return;
      source = next;
      value = next;
    }, 1000 / 60);
    return () => clearInterval(timer);
  });
  return {
    get value() {
      return value;
    },
  };
}
