// Client of the device-state server: one socket at a time, the key as its first and only
// message, and every text message received is the whole new state. The server serves
// one page at a time and announces itself again when it is free, so after a socket
// closes the next announcement connects anew. While the page is hidden nobody sees the
// state: the client closes its socket (the server then sends nothing) and takes up the
// announcements again once the page is shown.
import type { DeviceState } from "../bridge/types";

export const emptyDeviceState = (): DeviceState => ({
  device_info: [],
  selected_device: null,
  selected_device_state: null,
});

export class DeviceStateClient {
  private socket: WebSocket | null = null;
  private stopped = false;
  private hidden = false;
  private value: DeviceState = emptyDeviceState();
  // The latest message, parsed only when it is read: the server sends 60 a second, the
  // screens read fewer.
  private unread: string | null = null;

  constructor(
    private readonly makeSocket: (url: string) => WebSocket,
    private readonly host: string,
  ) {}

  /** The last state received (screens copy from it on their own timers). */
  get current(): DeviceState {
    if (this.unread !== null) {
      try {
        this.value = JSON.parse(this.unread) as DeviceState;
      } catch {
        // A malformed message leaves the previous state in place.
      }
      this.unread = null;
    }
    return this.value;
  }

  /** Connects unless a socket is open or opening; announcements meanwhile are ignored. */
  connect(port: number, key: string): void {
    if (this.socket || this.stopped || this.hidden) return;
    const socket = this.makeSocket(`ws://${this.host}:${port}`);
    this.socket = socket;
    socket.onopen = () => socket.send(key);
    socket.onclose = () => {
      if (this.socket === socket) this.socket = null;
    };
    socket.onmessage = (message) => {
      if (typeof message.data === "string") this.unread = message.data;
    };
  }

  /** Whether the page is hidden: then the socket is closed and announcements are ignored. */
  setHidden(hidden: boolean): void {
    this.hidden = hidden;
    if (hidden) this.close();
  }

  /** Closes the socket for good; later announcements are ignored. */
  disconnect(): void {
    this.stopped = true;
    this.close();
  }

  private close(): void {
    if (!this.socket) return;
    this.socket.onmessage = null;
    this.socket.onclose = null;
    this.socket.close();
    this.socket = null;
  }
}
