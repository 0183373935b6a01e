import { describe, expect, it, vi } from "vitest";
import { BridgeClient, CommandError } from "./client";
import { FakeSocket } from "../testing/fakeSocket";

const key = "ab".repeat(32);

function client(answer: { status: number; body?: unknown }, info: { key: string; label: string } | null = { key, label: "main" }) {
  const fetch = vi.fn(async () => ({ status: answer.status, json: async () => answer.body }) as Response);
  const c = new BridgeClient(info ?? undefined, {
    fetch: fetch as unknown as typeof globalThis.fetch,
    WebSocket: FakeSocket as unknown as new (url: string) => WebSocket,
    origin: "http://127.0.0.1:4321",
  });
  return { c, fetch };
}

describe("invoke", () => {
  it("posts the command with the key header and resolves with the value", async () => {
    const { c, fetch } = client({ status: 200, body: { ok: true, value: { a: 1 } } });
    await expect(c.invoke("config_set_vmc_port", { port: 9000 })).resolves.toEqual({ a: 1 });
    const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("http://127.0.0.1:4321/__bridge/invoke");
    expect(init.method).toBe("POST");
    expect((init.headers as Record<string, string>)["X-Tessaron-Key"]).toBe(key);
    expect(JSON.parse(init.body as string)).toEqual({ cmd: "config_set_vmc_port", args: { port: 9000 } });
  });

  it("resolves null for a command without result", async () => {
    const { c } = client({ status: 200, body: { ok: true, value: null } });
    await expect(c.invoke("quit")).resolves.toBeNull();
  });

  it.each([
    ["a message", "Command plugin:store|get not allowed by ACL"],
    ["null", null],
  ])("rejects with the error value (%s)", async (_, error) => {
    const { c } = client({ status: 200, body: { ok: false, error } });
    const failure = (await c.invoke("run_updater").catch((e: unknown) => e)) as CommandError;
    expect(failure).toBeInstanceOf(CommandError);
    expect(failure.value).toBe(error);
  });

  it("rejects on a refused key without reading a body", async () => {
    const { c } = client({ status: 401 });
    await expect(c.invoke("quit")).rejects.toBeInstanceOf(CommandError);
  });

  it("sends nothing when the page has no key", async () => {
    const { c, fetch } = client({ status: 200 }, null);
    await expect(c.invoke("quit")).rejects.toBeInstanceOf(CommandError);
    expect(fetch).not.toHaveBeenCalled();
  });
});

describe("events", () => {
  it("opens one socket, sends the key first, is ready at the first event and dispatches by event name", async () => {
    const { c } = client({ status: 200 });
    const states: unknown[] = [];
    const configs: unknown[] = [];
    c.listen("app-state", (p) => states.push(p));
    const stop = c.listen("app-config", (p) => configs.push(p));
    const ready = c.connectEvents();
    const socket = FakeSocket.last;
    expect(c.connectEvents()).toBe(ready);
    expect(socket.url).toBe("ws://127.0.0.1:4321/__bridge/events");
    socket.onopen!();
    expect(socket.sent).toEqual([JSON.stringify({ key })]);
    let subscribed = false;
    ready.then(() => (subscribed = true));
    await Promise.resolve();
    expect(subscribed).toBe(false); // the key is not checked yet

    socket.onmessage!({ data: JSON.stringify({ event: "app-state", payload: { color_theme: "Dark", lang: "JaJP" } }) });
    await ready;
    socket.onmessage!({ data: "not json" });
    socket.onmessage!({ data: JSON.stringify({ event: "app-config", payload: 1 }) });
    stop();
    socket.onmessage!({ data: JSON.stringify({ event: "app-config", payload: 2 }) });
    expect(states).toEqual([{ color_theme: "Dark", lang: "JaJP" }]);
    expect(configs).toEqual([1]);
  });

  it("says the page is hidden or shown once subscribed, and only on a change", async () => {
    const { c } = client({ status: 200 });
    c.setHidden(true); // a hidden start: said only after the first event, which start-up waits for
    const ready = c.connectEvents();
    const socket = FakeSocket.last;
    socket.onopen!();
    c.setHidden(true);
    expect(socket.sent).toEqual([JSON.stringify({ key })]);
    socket.onmessage!({ data: JSON.stringify({ event: "app-state", payload: {} }) });
    await ready;
    c.setHidden(true);
    c.setHidden(false);
    c.setHidden(false);
    expect(socket.sent.slice(1)).toEqual([JSON.stringify({ hidden: true }), JSON.stringify({ hidden: false })]);
  });

  it("close drops the handlers and the socket", () => {
    const { c } = client({ status: 200 });
    c.connectEvents();
    const socket = FakeSocket.last;
    c.close();
    expect(socket.closed).toBe(true);
    expect(socket.onmessage).toBeNull();
  });
});
