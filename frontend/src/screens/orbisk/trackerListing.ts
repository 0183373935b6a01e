// What the tracker screen's "Devices" tab lists: each dongle of the kit (a camera when a camera
// has its id) with its two tracker slots and, for a camera, its motion sensor; then each tracker.
import type { OrbiskImu, OrbiskState } from "../../bindings/commands";

export interface ListedDongle {
  title: "📷 Camera" | "🐿️ Dongle";
  id: string;
  slots: [string, string];
  /** The camera's motion sensor, for a camera. */
  imu: string | null;
}

export interface ListedTracker {
  id: string;
  battery: string;
  channel: string;
  ledPattern: string;
  imu: string;
}

const figure = (v: number) => v.toFixed(3);

/** A motion sensor's reading: its orientation (w, x, y, z) and its acceleration (x, y, z). */
export function imuText({ pose, acc }: OrbiskImu): string {
  const q = [pose.w, pose.x, pose.y, pose.z].map(figure).join(", ");
  const a = [acc.x, acc.y, acc.z].map(figure).join(", ");
  return `pose (${q}) acc (${a})`;
}

export function listDongles(state: OrbiskState): ListedDongle[] {
  return state.dongles.map((dongle) => {
    const camera = state.cameras.find((c) => c.id === dongle.id);
    return {
      title: camera ? "📷 Camera" : "🐿️ Dongle",
      id: dongle.id,
      slots: [dongle.tracker1 ?? "Empty", dongle.tracker2 ?? "Empty"],
      imu: camera ? imuText(camera.imu) : null,
    };
  });
}

export function listTrackers(state: OrbiskState): ListedTracker[] {
  return state.trackers.map((tracker) => ({
    id: tracker.id,
    battery: tracker.battery === null ? "None" : `${tracker.battery}%`,
    channel: tracker.channel === null ? "None" : String(tracker.channel),
    ledPattern: String(tracker.led_pattern),
    imu: imuText(tracker.imu),
  }));
}
