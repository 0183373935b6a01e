// Client of the loopback bridge: commands over HTTP POST, events over one WebSocket.
// The per-window key comes from window.__TESSARON_BRIDGE__, set before our scripts run.

export interface BridgeWindowInfo {
  key: string;
  label: string;
  /** Whether the web view draws on a GPU; false where WebGL runs on the CPU. */
  gpu?: boolean;
}

declare global {
  interface Window {
    __TESSARON_BRIDGE__?: BridgeWindowInfo;
  }
}

export type EventHandler = (payload: unknown) => void;

/** The error a command rejected with: its message text, or null. */
export class CommandError extends Error {
  constructor(
    readonly command: string,
    readonly value: unknown,
  ) {
    super(typeof value === "string" ? value : `${command} failed`);
  }
}

export interface BridgeTransport {
  fetch: typeof fetch;
  WebSocket: new (url: string) => WebSocket;
  /** Origin of the page, e.g. "http://127.0.0.1:4000". */
  origin: string;
}

export class BridgeClient {
  private readonly handlers = new Map<string, Set<EventHandler>>();
  private socket: WebSocket | null = null;
  private opened: Promise<void> | null = null;
  private subscribed = false;
  private hidden = false;
  private saidHidden = false;

  constructor(
    private readonly info: BridgeWindowInfo | undefined,
    private readonly transport: BridgeTransport,
  ) {}

  get label(): string {
    return this.info?.label ?? "main";
  }

  async invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
    if (!this.info) throw new CommandError(cmd, "bridge key missing");
    const response = await this.transport.fetch(`${this.transport.origin}/__bridge/invoke`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Tessaron-Key": this.info.key },
      body: JSON.stringify({ cmd, args }),
    });
    if (response.status !== 200) throw new CommandError(cmd, `bridge answered ${response.status}`);
    const body = (await response.json()) as { ok: boolean; value?: unknown; error?: unknown };
    if (body.ok) return (body.value ?? null) as T;
    throw new CommandError(cmd, body.error ?? null);
  }

  /** Registers a handler; the returned function unregisters it. */
  listen(event: string, handler: EventHandler): () => void {
    let set = this.handlers.get(event);
    if (!set) this.handlers.set(event, (set = new Set()));
    set.add(handler);
    return () => set.delete(handler);
  }

  /** Opens the event socket once; resolves when the key has been sent. */
  connectEvents(): Promise<void> {
    if (this.opened) return this.opened;
    const info = this.info;
    if (!info) return (this.opened = Promise.reject(new Error("bridge key missing")));
    const url = this.transport.origin.replace(/^http/, "ws") + "/__bridge/events";
    const socket = new this.transport.WebSocket(url);
    this.socket = socket;
    // The core subscribes the page only once it has checked the key, and it keeps no history:
    // its first event shows that the page is subscribed, so nothing the page's later commands
    // make the core send is lost (the state events repeat every 100 ms).
    this.opened = new Promise((resolve, reject) => {
      socket.onopen = () => socket.send(JSON.stringify({ key: info.key }));
      socket.onmessage = (message) => {
        resolve();
        if (!this.subscribed) {
          this.subscribed = true;
          this.sayHidden();
        }
        this.dispatch(message.data);
      };
      socket.onerror = () => reject(new Error("event socket failed"));
    });
    return this.opened;
  }

  /** Whether the page is hidden. While it is, the core holds the page's events (the newest
   * of each) and sends them when it is shown: a hidden page is not woken by the state that
   * repeats every 100 ms. Said once the page is subscribed, so start-up's first event comes. */
  setHidden(hidden: boolean): void {
    this.hidden = hidden;
    if (this.subscribed) this.sayHidden();
  }

  private sayHidden(): void {
    if (this.hidden === this.saidHidden) return;
    this.saidHidden = this.hidden;
    this.socket?.send(JSON.stringify({ hidden: this.hidden }));
  }

  close(): void {
    if (this.socket) {
      this.socket.onmessage = null;
      this.socket.close();
    }
    this.handlers.clear();
  }

  private dispatch(data: unknown): void {
    if (typeof data !== "string") return;
    let message: { event?: unknown; payload?: unknown };
    try {
      message = JSON.parse(data);
    } catch {
      return;
    }
    if (typeof message.event !== "string") return;
    for (const handler of this.handlers.get(message.event) ?? []) handler(message.payload);
  }
}

let shared: BridgeClient | null = null;

/** The page's one bridge client. */
export function bridge(): BridgeClient {
  shared ??= new BridgeClient(window.__TESSARON_BRIDGE__, {
    fetch: window.fetch.bind(window),
    WebSocket: window.WebSocket,
    origin: window.location.origin,
  });
  return shared;
}
