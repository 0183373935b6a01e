// A WebSocket stand-in for the unit tests: keeps what the page sends, and lets the test
// call the handlers the page set.
export class FakeSocket {
  /** The socket made last. */
  static last: FakeSocket;
  sent: string[] = [];
  onopen: (() => void) | null = null;
  onerror: (() => void) | null = null;
  onmessage: ((m: { data: unknown }) => void) | null = null;
  onclose: (() => void) | null = null;
  closed = false;
  constructor(readonly url: string) {
    FakeSocket.last = this;
  }
  send(text: string) {
    this.sent.push(text);
  }
  close() {
    this.closed = true;
  }
}
