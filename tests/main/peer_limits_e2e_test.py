"""The real program without a display against local peers that hold its loopback servers
without the key: the bridge and the device-state server keep serving the page.
TESSARON_BINARY names the program."""
import json
import os
import socket
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from shell_driver import EventSocket, Program, WebSocket, invoke, remove_home, wait_for  # noqa: E402

BINARY = os.environ["TESSARON_BINARY"]
NO_DEVICE = '{"device_info":[],"selected_device":null,"selected_device_state":null}'
HELD = 200  # more than the bridge's 128 places


class PeerLimits(unittest.TestCase):
    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)
        os.makedirs(os.path.join(self.home, "data"))
        self.program = Program(BINARY, self.home)
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()
        self.held = []
        self.addCleanup(lambda: [s.close() for s in self.held])

    def state(self):
        running = self.program.process.poll() is None
        return f"program {'running' if running else 'ended'}; log ends:\n{self.program.log()[-3000:]}"

    def hold(self, port, count):
        """Connections that send nothing, as any local user can open."""
        for _ in range(count):
            self.held.append(socket.create_connection(("127.0.0.1", port)))

    def test_keyless_connections_do_not_keep_the_page_out_of_the_bridge(self):
        page = EventSocket(self.bridge["port"], self.bridge["key"])  # the page's socket, keyed
        self.held.append(page.sock)
        self.hold(self.bridge["port"], HELD)
        # The page's new connections are served at once, each in place of a held one.
        began = time.monotonic()
        answered = 0
        for _ in range(40):
            status, answer = invoke(self.bridge, "config_get")
            answered += status == 200 and answer["ok"]
        self.assertEqual(answered, 40, self.state())
        self.assertLess(time.monotonic() - began, 10.0, self.state())
        # The held ones that got a place are closed within the first-byte deadline.
        for held in self.held[1:]:
            held.settimeout(15)
            self.assertEqual(held.recv(1), b"")
        self.assertLess(time.monotonic() - began, 15.0)

    def test_peers_without_the_key_do_not_hold_up_the_device_state_client(self):
        events = EventSocket(self.bridge["port"], self.bridge["key"])  # the main window, open
        self.held.append(events.sock)
        status, _ = invoke(self.bridge, "initialize_finished")
        self.assertEqual(status, 200)

        def announced():
            text = events.next()
            return text if text.startswith('{"event":"device-state-server-connection-event"') else None
        announcement = json.loads(wait_for("the device-state announcement", announced))["payload"]
        port = announcement["port"]
        self.hold(port, 4)  # not even a handshake
        keyless = [WebSocket(port) for _ in range(2)]  # a handshake and no key
        self.held.extend(ws.sock for ws in keyless)
        began = time.monotonic()
        client = WebSocket(port)
        self.held.append(client.sock)
        client.send(announcement["key"])
        self.assertEqual(client.next(), NO_DEVICE, self.state())
        self.assertLess(time.monotonic() - began, 3.0, "held up by the peers without the key")


if __name__ == "__main__":
    unittest.main()
