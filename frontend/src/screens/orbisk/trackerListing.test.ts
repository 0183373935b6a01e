import { describe, expect, it } from "vitest";
import type { OrbiskImu, OrbiskState } from "../../bindings/commands";
import { imuText, listDongles, listTrackers } from "./trackerListing";

const imu = (w: number, ax: number): OrbiskImu => ({ pose: { w, x: 0, y: 0.5, z: 0 }, acc: { x: ax, y: 0, z: -9.81 } });
const pose = { position: { x: 0, y: 0, z: 0 }, quaternion: { w: 1, x: 0, y: 0, z: 0 } };
const state: OrbiskState = {
  dongles: [
    { id: "CAM1", tracker1: "T1", tracker2: null },
    { id: "DG2", tracker1: null, tracker2: null },
  ],
  cameras: [{ id: "CAM1", pose, imu: imu(1, 0.25) }],
  trackers: [
    { id: "T1", is_connected: true, battery: 80, channel: 5, pose, imu: imu(0.5, 0), led_pattern: 3 },
    { id: "T2", is_connected: true, battery: null, channel: null, pose, imu: imu(1, 0), led_pattern: 0 },
  ],
};

describe("tracker kit listing", () => {
  it("names a dongle a camera when a camera has its id, and marks empty slots", () => {
    expect(listDongles(state)).toEqual([
      { title: "📷 Camera", id: "CAM1", slots: ["T1", "Empty"], imu: "pose (1.000, 0.000, 0.500, 0.000) acc (0.250, 0.000, -9.810)" },
      { title: "🐿️ Dongle", id: "DG2", slots: ["Empty", "Empty"], imu: null },
    ]);
  });

  it("shows each tracker's battery, channel, LED pattern and motion sensor, None where absent", () => {
    expect(listTrackers(state)).toEqual([
      { id: "T1", battery: "80%", channel: "5", ledPattern: "3", imu: imuText(imu(0.5, 0)) },
      { id: "T2", battery: "None", channel: "None", ledPattern: "0", imu: imuText(imu(1, 0)) },
    ]);
  });
});
