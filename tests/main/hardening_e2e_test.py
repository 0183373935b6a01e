"""The real program without a display under hostile or broken conditions: a descriptor
storm on the bridge, hand-over peers that stall, a running copy that is stopped, files
left behind by killed saves, "config" and "data" files the program cannot use, and
local peers that hold the loopback servers without the key.
TESSARON_BINARY names the program."""
import json
import os
import errno
import resource
import signal
import socket
import subprocess
import threading
import time
import unittest

from command_table_e2e_test import answer_or_none, is_running, pids_of
from support.shell_driver import EventSocket, Program, WebSocket, invoke, read_text, remove_home, wait_for

BINARY = os.environ["TESSARON_BINARY"]
HAND_OVER_BUDGET = 6.0  # how long a second copy tries to hand over before it gives up
NO_DEVICE = '{"device_info":[],"selected_device":null,"selected_device_state":null}'
HELD = 200  # more than the bridge's 128 places


class Hardening(unittest.TestCase):
    def setUp(self):
        self.home = Program.prepare_home()
        self.data = os.path.join(self.home, "data")
        os.makedirs(self.data)
        self.program = None
        self.sockets = []

    def tearDown(self):
        for s in self.sockets:
            s.close()
        if self.program is not None:
            if self.program.process.poll() is None:
                os.kill(self.program.process.pid, signal.SIGCONT)
            self.program.stop()
        remove_home(self.home)

    def start(self, **options):
        self.program = Program(BINARY, self.home, **options)
        bridge, _ = self.program.bridge()
        return bridge

    def state(self):
        """What a failed check shows: whether the program runs, and the end of its log."""
        running = self.program.process.poll() is None
        return f"program {'running' if running else 'ended'}; log ends:\n{self.program.log()[-3000:]}"

    def hand_over_limit(self):
        """A bound on a launch that cannot hand over: the copy's budget beside twice what a
        launch that hands over costs here (start-up and exit take seconds in the sanitizer
        build on a busy machine)."""
        started = time.monotonic()
        handed = self.program.launch_again_fully()
        self.assertEqual(handed.returncode, 0, handed.stderr)
        return HAND_OVER_BUDGET + 2 * (time.monotonic() - started) + 2.0

    def instance_socket(self):
        return os.path.join(self.home, "run", "tessaron", "instance.sock")

    def test_descriptor_storm_leaves_a_bounded_log_and_a_working_hand_over(self):
        def few_descriptors():
            _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
            resource.setrlimit(resource.RLIMIT_NOFILE, (64, hard))
        bridge = self.start(preexec_fn=few_descriptors)
        limit = self.hand_over_limit()
        for _ in range(150):  # more than the program may open, no key needed
            self.sockets.append(socket.create_connection(("127.0.0.1", bridge["port"])))
        self.program.wait_log("accept failed: Too many open files")
        storm_started = time.monotonic()

        # A launch during the storm ends in bounded time, handed over or with its reason.
        during = self.program.launch_again_fully()
        self.assertLess(time.monotonic() - storm_started, limit)
        if during.returncode != 0:
            self.assertIn(b"did not take the hand-over", during.stderr, self.state())

        for s in self.sockets:
            s.close()
        self.sockets = []
        storm_seconds = time.monotonic() - storm_started
        # Both accept loops report at most once a second each.
        failures = self.program.log().count("accept failed")
        self.assertLessEqual(failures, 2 * (storm_seconds + 2), f"{storm_seconds:.1f} s; {self.state()}")
        self.assertLess(os.path.getsize(self.program.log_path()), 256 * 1024)

        # The listeners survived: a launch now hands over, and the bridge answers.
        after = self.program.launch_again_fully()
        self.assertEqual(after.returncode, 0, f"{after.stderr}; {self.state()}")
        status, answer = invoke(bridge, "config_get")
        self.assertEqual((status, answer["ok"]), (200, True))

    def test_a_half_sent_hand_over_does_not_hang_the_next_launch(self):
        self.start()
        stalled = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sockets.append(stalled)
        stalled.connect(self.instance_socket())
        stalled.sendall(b'{"args":["tessaron","--half')
        launched = self.program.launch_again_fully()
        self.assertEqual(launched.returncode, 0, launched.stderr)
        self.program.wait_log("second launch hand-over failed: the peer did not finish in time")

    def test_a_copy_that_cannot_hand_over_says_so_and_fails(self):
        self.start()
        limit = self.hand_over_limit()
        os.kill(self.program.process.pid, signal.SIGSTOP)
        started = time.monotonic()
        launched = self.program.launch_again_fully()
        self.assertLess(time.monotonic() - started, limit)
        self.assertNotEqual(launched.returncode, 0)
        self.assertIn(b"did not take the hand-over", launched.stderr)
        os.kill(self.program.process.pid, signal.SIGCONT)

    def test_leftovers_of_killed_saves_are_removed_at_start(self):
        run = os.path.join(self.home, "run", "tessaron")
        os.makedirs(run, mode=0o700)
        leftovers = [os.path.join(self.data, ".config.tmp-Q3xZ9a"), os.path.join(self.data, ".data.tmp-000000"),
                     os.path.join(run, ".bridge.json.tmp-abCD12")]
        others = [os.path.join(self.data, "notes.tmp-ABCDEF"), os.path.join(self.data, ".config.tmp-short")]
        in_progress = os.path.join(self.data, ".config.tmp-NOWnow")  # a save another copy is making
        long_ago = time.time() - 3600
        for path in leftovers + others + [in_progress]:
            with open(path, "wb") as f:
                f.write(b"x" * 4096)
            if path != in_progress:
                os.utime(path, (long_ago, long_ago))
        self.start()  # the address file is written after the clean-up
        self.assertEqual([p for p in leftovers if os.path.exists(p)], [])
        self.assertEqual([p for p in others + [in_progress] if not os.path.exists(p)], [])

    def start_with_unreadable_config(self, text):
        """Started as root, the program runs as nobody, so that a root-owned "config" with mode
        0600 is unreadable to it; started as any other user, a "config" with mode 0 is."""
        path = os.path.join(self.data, "config")
        preexec_fn = None
        if os.geteuid() == 0:
            for folder, _, files in os.walk(self.home):
                os.chown(folder, 65534, 65534)
                for name in files:
                    os.chown(os.path.join(folder, name), 65534, 65534)

            def preexec_fn():
                os.setgid(65534)
                os.setuid(65534)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o600 if os.geteuid() == 0 else 0)
        bridge = self.start(preexec_fn=preexec_fn)
        self.program.wait_log("Failed to read config file: Permission denied")
        return bridge, path

    def test_unusable_config_and_data_are_kept_before_they_are_replaced(self):
        original = '27\n{"vmc_port":39541}'
        with open(os.path.join(self.data, "data"), "w") as f:
            f.write("not json{")
        bridge, _ = self.start_with_unreadable_config(original)
        for cmd, args in (("config_set_vmc_port", {"port": 40123}), ("initialize_finished", None)):
            status, answer = invoke(bridge, cmd, args)
            self.assertEqual((status, answer["ok"]), (200, True), cmd)
        kept = wait_for("config.unreadable", lambda: read_text(os.path.join(self.data, "config.unreadable")))
        self.assertEqual(kept, original)
        wait_for("the saved config", lambda: '"vmc_port":40123' in (read_text(os.path.join(self.data, "config")) or ""))
        self.assertEqual(read_text(os.path.join(self.data, "data.unreadable")), "not json{")
        self.assertIn('"a": ""', read_text(os.path.join(self.data, "data")))

    def test_an_unreadable_config_that_cannot_be_kept_is_not_replaced(self):
        original = '27\n{"vmc_port":39541}'
        blocker = os.path.join(self.data, "config.unreadable")
        os.makedirs(os.path.join(blocker, "in-the-way"))
        bridge, config = self.start_with_unreadable_config(original)
        status, answer = invoke(bridge, "config_set_vmc_port", {"port": 40123})
        self.assertEqual((status, answer["ok"]), (200, True))
        self.program.wait_log("Failed to keep the unreadable config")
        self.assertEqual(read_text(config), original)
        # The store stayed dirty: once the way is clear the next save keeps the file and writes.
        os.rmdir(os.path.join(blocker, "in-the-way"))
        os.rmdir(blocker)
        wait_for("config.unreadable", lambda: os.path.isfile(blocker))
        self.assertEqual(read_text(blocker), original)
        wait_for("the saved config", lambda: '"vmc_port":40123' in (read_text(config) or ""))

    def change_then_end(self, command):
        """A change, then at once the command that ends this copy; returns the bridge."""
        bridge = self.start()
        status, answer = invoke(bridge, "config_set_vmc_port", {"port": 40123})
        self.assertEqual((status, answer["ok"]), (200, True))
        answer_or_none(bridge, command)
        self.assertEqual(self.program.wait_exit(), 0, self.state())
        return bridge

    def test_a_change_right_before_quit_is_saved(self):
        self.change_then_end("quit")
        self.assertIn('"vmc_port":40123', read_text(os.path.join(self.data, "config")) or "", self.state())

    def test_a_change_right_before_restart_reaches_the_restarted_copy(self):
        first = self.change_then_end("restart")
        self.assertIn('"vmc_port":40123', read_text(os.path.join(self.data, "config")) or "", self.state())
        second = wait_for("the restarted copy's bridge", lambda: (
            lambda bridge: bridge if bridge["key"] != first["key"] else None)(self.program.bridge()[0]))
        successor, = wait_for("the restarted process", lambda: [p for p in pids_of(BINARY, self.data) if is_running(p)])
        try:  # the restarted copy loads the configuration as it starts
            wait_for("the change in the restarted copy",
                     lambda: invoke(second, "config_get")[1]["value"]["vmc_port"] == 40123)
        finally:
            answer_or_none(second, "quit")
            wait_for("the restarted copy to end", lambda: not is_running(successor))

    def test_setting_texts_past_their_bound_are_refused_and_cut_at_load(self):
        # A configuration the program wrote, two of its texts made long by hand.
        bridge = self.start()
        for cmd in ("config_set_vmc_ip", "config_set_motionbuilder_ip"):
            status, answer = invoke(bridge, cmd, {"ip": cmd})
            self.assertEqual((status, answer["ok"]), (200, True), cmd)
        path = os.path.join(self.data, "config")
        text = wait_for("the saved texts", lambda: (lambda t: t if t and '"config_set_motionbuilder_ip"' in t
                                                   and '"config_set_vmc_ip"' in t else None)(read_text(path)))
        self.program.stop()
        with open(path, "w") as f:
            f.write(text.replace('"config_set_vmc_ip"', '"' + "\u00e9" * 300 + '"')
                    .replace('"config_set_motionbuilder_ip"', '"' + "v" * (1 << 20) + '"'))
        old_key = bridge["key"]
        self.program = Program(BINARY, self.home)
        bridge = wait_for("the new copy's bridge", lambda: (
            lambda b: b if b["key"] != old_key else None)(self.program.bridge()[0]))
        self.program.wait_log("WARN  tessaron::app::config] Cut 2 texts of the config to 256 bytes\n")
        status, answer = invoke(bridge, "config_get")
        self.assertEqual(status, 200)
        # Cut to 256 bytes without splitting a character: 128 two-byte ones.
        self.assertEqual(answer["value"]["vmc_ip"], "\u00e9" * 128)
        self.assertEqual(answer["value"]["motionbuilder_ip"], "v" * 256)
        for cmd, key in (("config_set_vrm_name", "name"), ("config_set_vmc_ip", "ip")):
            status, answer = invoke(bridge, cmd, {key: "n" * 1048560})
            self.assertEqual((status, answer), (200, {"ok": False, "error": (
                f"invalid args `{key}` for command `{cmd}`: a text of 1048560 bytes, longer than the 256 bytes "
                "a setting may have")}))
        status, answer = invoke(bridge, "config_set_vrm_name", {"name": "n" * 256})
        self.assertEqual((status, answer["ok"]), (200, True))

    def test_large_values_are_cut_in_the_log(self):
        huge = "v" * (2 << 20)
        config_text = '27\n{"vrm_name":"' + huge + '"}'
        with open(os.path.join(self.data, "config"), "w") as f:
            f.write(config_text)
        bridge = self.start()
        self.program.wait_log("config (None): 27")
        # A setting's text is bounded; a command whose text is no setting logs it all the same.
        status, answer = invoke(bridge, "notification_close", {"id": huge})
        self.assertEqual((status, answer["ok"]), (200, True))
        self.program.wait_log("notification_close (id: ")
        log = self.program.log()
        # Each value keeps its first 4 KiB; the entry line shows the text with its quotes.
        self.assertIn(f"... ({len(config_text) - 4096} bytes left out)", log)
        self.assertIn(f"... ({len(huge) + 2 - 4096} bytes left out))", log)
        self.assertLess(len(log), 64 * 1024)

    def resident_bytes(self):
        with open(f"/proc/{self.program.process.pid}/status") as f:
            line = next(line for line in f if line.startswith("VmRSS:"))
        return int(line.split()[1]) * 1024

    def test_keyless_and_stalled_peers_cost_bounded_memory(self):
        bridge = self.start()
        # A setting's text is bounded: a quarter of a million bone positions make the 1 MiB.
        positions = {"positions": [0.5] * (1 << 18)}
        for cmd, args in (("initialize_finished", None), ("config_set_vrm_bone_positions", positions)):
            status, answer = invoke(bridge, cmd, args)
            self.assertEqual((status, answer["ok"]), (200, True), cmd)
        reader = EventSocket(bridge["port"], bridge["key"])
        self.sockets.append(reader.sock)
        wait_for("a 1 MiB app-config event", lambda: len(reader.next()) > (1 << 20))
        before = self.resident_bytes()

        # Keyless invocations that promise 16 MiB and send 4 MiB of it: refused on the header.
        header = (f"POST /__bridge/invoke HTTP/1.1\r\nHost: 127.0.0.1:{bridge['port']}\r\n"
                  f"Content-Type: application/json\r\nContent-Length: {16 << 20}\r\n\r\n").encode()
        for _ in range(40):
            peer = socket.create_connection(("127.0.0.1", bridge["port"]))
            self.sockets.append(peer)
            peer.sendall(header)
            self.assertTrue(peer.recv(64).startswith(b"HTTP/1.1 401"))
            try:
                peer.sendall(b" " * (4 << 20))
            except OSError:
                pass  # closed by the program, as it should be
        # Four pages that never read while 1 MiB app-config events go out ten times a second.
        for _ in range(4):
            stalled = EventSocket(bridge["port"], bridge["key"])
            stalled.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            self.sockets.append(stalled.sock)
        for _ in range(100):  # ten seconds of events, counted on the page that reads
            while reader.next().startswith('{"event":"app-config"') is False:
                pass
        grown = self.resident_bytes() - before
        self.assertLess(grown, 96 << 20, f"grew by {grown >> 20} MiB; {self.state()}")


    def hold(self, port, count):
        """Connections that send nothing, as any local user can open."""
        for _ in range(count):
            self.sockets.append(socket.create_connection(("127.0.0.1", port)))

    def test_keyless_connections_do_not_keep_the_page_out_of_the_bridge(self):
        bridge = self.start()
        page = EventSocket(bridge["port"], bridge["key"])  # the page's socket, keyed
        self.sockets.append(page.sock)
        self.hold(bridge["port"], HELD)
        # The page's new connections are served at once, each in place of a held one.
        began = time.monotonic()
        answered = 0
        for _ in range(40):
            status, answer = invoke(bridge, "config_get")
            answered += status == 200 and answer["ok"]
        self.assertEqual(answered, 40, self.state())
        self.assertLess(time.monotonic() - began, 10.0, self.state())
        # The held ones that got a place are closed within the first-byte deadline.
        for held in self.sockets[1:]:
            held.settimeout(15)
            self.assertEqual(held.recv(1), b"")
        self.assertLess(time.monotonic() - began, 15.0)

    def test_peers_without_the_key_do_not_hold_up_the_device_state_client(self):
        bridge = self.start()
        events = EventSocket(bridge["port"], bridge["key"])  # the main window, open
        self.sockets.append(events.sock)
        status, _ = invoke(bridge, "initialize_finished")
        self.assertEqual(status, 200)

        def announced():
            text = events.next()
            return text if text.startswith('{"event":"device-state-server-connection-event"') else None
        announcement = json.loads(wait_for("the device-state announcement", announced))["payload"]
        port = announcement["port"]
        self.hold(port, 4)  # not even a handshake
        keyless = [WebSocket(port) for _ in range(2)]  # a handshake and no key
        self.sockets.extend(ws.sock for ws in keyless)
        began = time.monotonic()
        client = WebSocket(port)
        self.sockets.append(client.sock)
        client.send(announcement["key"])
        self.assertEqual(client.next(), NO_DEVICE, self.state())
        self.assertLess(time.monotonic() - began, 3.0, "held up by the peers without the key")

    def bridge_file(self):
        return os.path.join(self.home, "run", "tessaron", "bridge.json")

    def start_anew(self):
        """A new copy once the last one has ended; its bridge file is the new one's."""
        if os.path.exists(self.bridge_file()):
            os.remove(self.bridge_file())
        return self.start()

    def test_commands_wait_for_the_loaded_config(self):
        first = self.start()
        for cmd, args in (("config_set_vmc_ip", {"ip": "10.1.2.3"}), ("config_set_vmc_port", {"port": 40100})):
            self.assertEqual(invoke(first, cmd, args)[1]["ok"], True, cmd)
        answer_or_none(first, "quit")
        self.assertEqual(self.program.wait_exit(), 0, self.state())
        config = os.path.join(self.data, "config")
        self.assertIn('"vmc_port":40100', read_text(config) or "")

        # The next copy is asked from the moment its bridge is known, while it still loads.
        os.remove(self.bridge_file())
        self.program = Program(BINARY, self.home)
        bridge = json.loads(wait_for("bridge.json", lambda: read_text(self.bridge_file()), step=0.001))
        answers = []
        changed = threading.Event()

        def ask():
            while not changed.is_set() or len(answers) < 20:
                answers.append(invoke(bridge, "config_get"))
        asker = threading.Thread(target=ask)
        asker.start()
        status, answer = invoke(bridge, "config_set_vmc_port", {"port": 40200})
        changed.set()
        asker.join()
        self.assertEqual((status, answer), (200, {"ok": True, "value": None}), self.state())
        for status, answer in answers:
            self.assertEqual((status, answer["ok"]), (200, True), answer)
            value = answer["value"]
            self.assertEqual(value["vmc_ip"], "10.1.2.3", "answered from the defaults")
            self.assertIn(value["vmc_port"], (40100, 40200))
        self.assertEqual(invoke(bridge, "config_get")[1]["value"]["vmc_port"], 40200, self.state())
        wait_for("the change saved", lambda: '"vmc_port":40200' in (read_text(config) or ""))

    def test_a_change_right_before_an_exit_signal_is_saved(self):
        config = os.path.join(self.data, "config")
        for port, ending in ((40131, signal.SIGTERM), (40132, signal.SIGINT), (40133, signal.SIGHUP)):
            with self.subTest(signal=ending.name):
                bridge = self.start_anew()
                status, answer = invoke(bridge, "config_set_vmc_port", {"port": port})
                self.assertEqual((status, answer["ok"]), (200, True))
                os.kill(self.program.process.pid, ending)
                self.assertEqual(self.program.wait_exit(), 0, self.state())
                self.assertIn(f'"vmc_port":{port}', read_text(config) or "", self.state())
                self.assertIn(f"INFO  tessaron] Ending on {ending.name}\n", self.program.log())

    def test_a_full_data_disk_is_told_retried_and_named_at_quit(self):
        if os.geteuid() != 0:
            self.skipTest("mounting the small data disk needs root")
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m,mode=0700", "tmpfs", self.data], check=True)
        try:
            self.full_data_disk_case()
        finally:
            if self.program is not None:
                self.program.stop()
            subprocess.run(["umount", self.data], check=True)

    def fill(self, path):
        """Writes to path until the disk takes not one byte more."""
        with open(path, "wb", buffering=0) as f:
            for size in (1 << 16, 1 << 12, 1):
                try:
                    while True:
                        f.write(b"\0" * size)
                except OSError as error:
                    self.assertEqual(error.errno, errno.ENOSPC)

    def full_data_disk_case(self):
        config = os.path.join(self.data, "config")
        filler = os.path.join(self.data, "filler")
        bridge = self.start()
        page = EventSocket(bridge["port"], bridge["key"])
        self.sockets.append(page.sock)
        stderr = []

        def said(text):
            stderr.append(self.program.stderr_so_far())
            return text in "".join(stderr)

        def told(payload):
            expected = json.dumps({"event": "config-save-error-event", "payload": payload}, separators=(",", ":"))
            deadline = time.monotonic() + 30
            while page.next() != expected:  # the state events keep coming meanwhile
                if time.monotonic() > deadline:
                    raise AssertionError(f"the page was not told {expected}; {self.state()}")

        def set_port(port):
            status, answer = invoke(bridge, "config_set_vmc_port", {"port": port})
            self.assertEqual((status, answer), (200, {"ok": True, "value": None}))

        set_port(40123)
        wait_for("the first save", lambda: '"vmc_port":40123' in (read_text(config) or ""))

        self.fill(filler)
        set_port(40124)
        told(True)
        wait_for("the failure on stderr", lambda: said("No space left on device"))
        self.assertIn(f"tessaron: Failed to save the settings: Cannot write {config}: No space left on device. ",
                      "".join(stderr))
        self.assertIn('"vmc_port":40123', read_text(config))  # the old file survives whole
        told(True)  # told again while it lasts

        os.remove(filler)  # space again: the retry saves, and the page is told once
        told(False)
        self.assertIn('"vmc_port":40124', read_text(config))
        wait_for("the recovery on stderr", lambda: said("tessaron: The settings are saved again.\n"))

        self.fill(filler)
        set_port(40125)
        told(True)
        answer_or_none(bridge, "quit")
        self.assertEqual(self.program.wait_exit(), 0)
        wait_for("the loss named at quit", lambda: said(
            "tessaron: Changes to the settings could not be saved: "))
        self.assertIn('"vmc_port":40124', read_text(config))


if __name__ == "__main__":
    unittest.main()
