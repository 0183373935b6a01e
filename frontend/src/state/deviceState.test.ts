import { describe, expect, it, vi } from "vitest";
import { DeviceStateClient } from "./deviceState";
import { FakeSocket } from "../testing/fakeSocket";

function setup() {
  const sockets: FakeSocket[] = [];
  const client = new DeviceStateClient((url) => {
    const s = new FakeSocket(url);
    sockets.push(s);
    return s as unknown as WebSocket;
  }, "127.0.0.1");
  return { client, sockets };
}

describe("device-state client", () => {
  it("starts empty, sends the key as its only message and takes each message whole", () => {
    const { client, sockets } = setup();
    expect(client.current).toEqual({ device_info: [], selected_device: null, selected_device_state: null });
    client.connect(5000, "k1");
    const [socket] = sockets;
    expect(socket.url).toBe("ws://127.0.0.1:5000");
    socket.onopen!();
    expect(socket.sent).toEqual(["k1"]);

    const state = { device_info: [{ id: "A1", summary: { Orbisk: {} } }], selected_device: null, selected_device_state: null };
    socket.onmessage!({ data: JSON.stringify(state) });
    expect(client.current).toEqual(state);
    socket.onmessage!({ data: "{broken" });
    expect(client.current).toEqual(state);
    expect(socket.sent).toEqual(["k1"]);
  });

  it("ignores announcements while its socket is open or opening", () => {
    const { client, sockets } = setup();
    client.connect(5000, "k1");
    client.connect(6000, "k2");
    expect(sockets).toHaveLength(1);
    sockets[0].onopen!();
    client.connect(6000, "k2");
    expect(sockets).toHaveLength(1);
  });

  it("connects anew on the next announcement after its socket closed", () => {
    const { client, sockets } = setup();
    client.connect(5000, "k1");
    sockets[0].onopen!();
    sockets[0].onclose!();  // the server dropped the page or restarted
    client.connect(6000, "k2");
    expect(sockets).toHaveLength(2);
    expect(sockets[1].url).toBe("ws://127.0.0.1:6000");
    sockets[1].onopen!();
    expect(sockets[1].sent).toEqual(["k2"]);
    // A late close of the old socket does not drop the new one.
    sockets[0].onclose!();
    client.connect(7000, "k3");
    expect(sockets).toHaveLength(2);
    const state = { device_info: [], selected_device: { id: "A", kind: "Fennick2" }, selected_device_state: null };
    sockets[1].onmessage!({ data: JSON.stringify(state) });
    expect(client.current).toEqual(state);
  });

  it("disconnect closes the socket and stops taking messages", () => {
    const { client, sockets } = setup();
    client.connect(5000, "k");
    client.disconnect();
    expect(sockets[0].closed).toBe(true);
    expect(sockets[0].onmessage).toBeNull();
    client.connect(5000, "k");
    expect(sockets).toHaveLength(1);
  });

  it("while the page is hidden has no socket and takes no announcement, and connects again once shown", () => {
    const { client, sockets } = setup();
    client.connect(5000, "k1");
    sockets[0].onopen!();
    const state = { device_info: [], selected_device: { id: "A", kind: "Fennick2" }, selected_device_state: null };
    sockets[0].onmessage!({ data: JSON.stringify(state) });
    client.setHidden(true);
    expect(sockets[0].closed).toBe(true);
    expect(sockets[0].onmessage).toBeNull();
    client.connect(5000, "k1");
    expect(sockets).toHaveLength(1);
    expect(client.current).toEqual(state);
    client.setHidden(false);
    client.connect(5000, "k1");
    expect(sockets).toHaveLength(2);
    sockets[1].onopen!();
    expect(sockets[1].sent).toEqual(["k1"]);
  });

  it("parses only the message that is read", () => {
    const { client, sockets } = setup();
    client.connect(5000, "k");
    const parse = vi.spyOn(JSON, "parse");
    for (let i = 0; i < 5; i++) sockets[0].onmessage!({ data: JSON.stringify({ device_info: [], selected_device: null, selected_device_state: i }) });
    expect(parse).not.toHaveBeenCalled();
    expect(client.current.selected_device_state).toBe(4);
    expect(client.current.selected_device_state).toBe(4);
    expect(parse).toHaveBeenCalledTimes(1);
    parse.mockRestore();
  });
});
