// Client of the device-state server: one socket per page, the key as its first and only
// message, and every text message received is the whole new state.
import type { DeviceState } from "../bridge/types";

export const emptyDeviceState = (): DeviceState => ({
  device_info: [],
  selected_device: null,
  selected_device_state: null,
});

export class DeviceStateClient {
  private socket: WebSocket | null = null;
  private value: DeviceState = emptyDeviceState();

  constructor(
    private readonly makeSocket: (url: string) => WebSocket,
    private readonly host: string,
  ) {}

  /** The last state received (screens copy from it on their own timers). */
  get current(): DeviceState {
    return this.value;
  }

  /** Connects once; later announcements are ignored, also after the socket closed. */
  connect(port: number, key: string): void {
    if (this.socket) return;
    const socket = this.makeSocket(`ws://${this.host}:${port}`);
    this.socket = socket;
    socket.onopen = () => socket.send(key);
    socket.onmessage = (message) => {
      if (typeof message.data !== "string") return;
      try {
        this.value = JSON.parse(message.data) as DeviceState;
      } catch {
        // A malformed message leaves the previous state in place.
      }
    };
  }

  disconnect(): void {
    if (!this.socket) return;
    this.socket.onmessage = null;
    this.socket.close();
  }
}
