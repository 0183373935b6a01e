// A stand-in for the device-state server, for walks of a screen whose device the program
// cannot be given (no simulator has it, or its family is not wired yet): the real program still
// serves the page and answers its commands.

// In the page, before its own script: every socket but the bridge's is the device-state
// server, which sends `state` now and whenever `__showState` is called with another.
export function fakeDeviceState(state) {
  const Real = window.WebSocket;
  const open = new Set();
  let shown = state;
  const send = (socket) => socket.onmessage?.({ data: JSON.stringify(shown) });
  window.WebSocket = function (url, protocols) {
    if (new URL(url).pathname.startsWith("/__bridge/")) return new Real(url, protocols);
    const socket = { send() {}, close: () => open.delete(socket), onopen: null, onmessage: null, onclose: null };
    open.add(socket);
    setTimeout(() => {
      socket.onopen?.();
      send(socket);
    });
    return socket;
  };
  window.__showState = (next) => {
    shown = next;
    for (const socket of open) send(socket);
  };
}

// The document with one device selected and its state.
export const selectedState = (id, kind, state, isSteamvrRunning = false) => ({
  device_info: [],
  selected_device: { id, kind },
  selected_device_state: { [kind]: state },
  is_steamvr_running: isSteamvrRunning,
});
