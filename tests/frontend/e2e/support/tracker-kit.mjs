// A tracker kit for the walks and benchmarks of the tracker screen, shown by the stand-in
// device-state server: the program lists a kit only when one is plugged, and the simulator has none.
import { selectedState } from "./fake-device-state.mjs";

/** The device state with this kit selected. */
export const kitState = (kit) => selectedState("KIT-1", "Orbisk", kit);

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
