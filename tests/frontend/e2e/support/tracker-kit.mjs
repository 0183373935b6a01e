// A stand-in for the device-state server showing a tracker kit as the selected device, for
// the walks and benchmarks of the tracker screen: the program lists a kit only when one is
// plugged, and the simulator has none.

// In the page, before its own script: every socket but the bridge's is the device-state
// server, which sends the kit as the selected device now and whenever `__showKit` is called.
export function fakeDeviceState(kit) {
  const Real = window.WebSocket;
  const open = new Set();
  let shown = kit;
  const message = () =>
    JSON.stringify({ device_info: [], selected_device: { id: "KIT-1", kind: "Orbisk" }, selected_device_state: { Orbisk: shown }, is_steamvr_running: false });
  window.WebSocket = function (url, protocols) {
    if (new URL(url).pathname.startsWith("/__bridge/")) return new Real(url, protocols);
    const socket = { send() {}, close: () => open.delete(socket), onopen: null, onmessage: null, onclose: null };
    open.add(socket);
    setTimeout(() => {
      socket.onopen?.();
      socket.onmessage?.({ data: message() });
    });
    return socket;
  };
  window.__showKit = (next) => {
    shown = next;
    for (const socket of open) socket.onmessage?.({ data: message() });
  };
}

// A kit of one camera (its dongle), one plain dongle and two trackers.
export const at = (x, y, z) => ({ position: { x, y, z }, quaternion: { w: 1, x: 0, y: 0, z: 0 } });
const imu = { pose: { w: 1, x: 0, y: 0, z: 0 }, acc: { x: 0, y: 0, z: -9.81 } };
export const tracker = (id, battery, channel, pose) => ({ id, is_connected: true, battery, channel, pose, imu, led_pattern: 2 });
export const kit = {
  dongles: [
    { id: "CAM-1", tracker1: "TR-1", tracker2: "TR-2" },
    { id: "DG-2", tracker1: null, tracker2: null },
  ],
  cameras: [{ id: "CAM-1", pose: at(0, 0, 0), imu }],
  trackers: [tracker("TR-1", 76, 4, at(1, 0.5, 0)), tracker("TR-2", 40, null, at(-1, 1, 1))],
};
