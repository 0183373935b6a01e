// Client of the device-state server: one socket at a time, the key as its first and only
// message, and every text message received is the whole new state. The server serves
// one page at a time and announces itself again when it is free, so after a socket
// closes the next announcement connects anew.
import type { DeviceState } from "../bridge/types";

export const emptyDeviceState = (): DeviceState => ({
  device_info: [],
  selected_device: null,
  selected_device_state: null,
});

export class DeviceStateClient {
  private socket: WebSocket | null = null;
  private stopped = false;
  private value: DeviceState = emptyDeviceState();

  constructor(
    private readonly makeSocket: (url: string) => WebSocket,
    private readonly host: string,
  ) {}

  /** The last state received (screens copy from it on their own timers). */
  get current(): DeviceState {
    return this.value;
  }

  /** Connects unless a socket is open or opening; announcements meanwhile are ignored. */
  connect(port: number, key: string): void {
    if (this.socket || this.stopped) return;
    const socket = this.makeSocket(`ws://${this.host}:${port}`);
    this.socket = socket;
    socket.onopen = () => socket.send(key);
    socket.onclose = () => {
      if (this.socket === socket) this.socket = null;
    };
    socket.onmessage = (message) => {
      if (typeof message.data !== "string") return;
      try {
        this.value = JSON.parse(message.data) as DeviceState;
      } catch {
        // A malformed message leaves the previous state in place.
      }
    };
  }

  /** Closes the socket for good; later announcements are ignored. */
  disconnect(): void {
    this.stopped = true;
    if (!this.socket) return;
    this.socket.onmessage = null;
    this.socket.onclose = null;
    this.socket.close();
    this.socket = null;
  }
}
