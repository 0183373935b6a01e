"""The real program without a display under hostile or broken conditions: a descriptor
storm on the bridge, hand-over peers that stall, a running copy that is stopped, files
left behind by killed saves, and "config" and "data" files the program cannot use.
TESSARON_BINARY names the program."""
import os
import resource
import signal
import socket
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from shell_driver import Program, invoke, read_text, remove_home, wait_for  # noqa: E402

BINARY = os.environ["TESSARON_BINARY"]
HAND_OVER_LIMIT = 15.0  # a copy that cannot hand over ends well within this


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

    def instance_socket(self):
        return os.path.join(self.home, "run", "tessaron", "instance.sock")

    def test_descriptor_storm_leaves_a_bounded_log_and_a_working_hand_over(self):
        def few_descriptors():
            _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
            resource.setrlimit(resource.RLIMIT_NOFILE, (64, hard))
        bridge = self.start(preexec_fn=few_descriptors)
        for _ in range(150):  # more than the program may open, no key needed
            self.sockets.append(socket.create_connection(("127.0.0.1", bridge["port"])))
        self.program.wait_log("accept failed: Too many open files")
        storm_started = time.monotonic()

        # A launch during the storm ends in bounded time, handed over or with its reason.
        during = self.program.launch_again_fully()
        self.assertLess(time.monotonic() - storm_started, HAND_OVER_LIMIT)
        if during.returncode != 0:
            self.assertIn(b"did not take the hand-over", during.stderr)

        for s in self.sockets:
            s.close()
        self.sockets = []
        storm_seconds = time.monotonic() - storm_started
        # Both accept loops report at most once a second each.
        failures = self.program.log().count("accept failed")
        self.assertLessEqual(failures, 2 * (storm_seconds + 2), f"{failures} reports in {storm_seconds:.1f} s")
        self.assertLess(os.path.getsize(self.program.log_path()), 256 * 1024)

        # The listeners survived: a launch now hands over, and the bridge answers.
        after = self.program.launch_again_fully()
        self.assertEqual(after.returncode, 0, after.stderr)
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
        os.kill(self.program.process.pid, signal.SIGSTOP)
        started = time.monotonic()
        launched = self.program.launch_again_fully()
        self.assertLess(time.monotonic() - started, HAND_OVER_LIMIT)
        self.assertNotEqual(launched.returncode, 0)
        self.assertIn(b"did not take the hand-over", launched.stderr)
        os.kill(self.program.process.pid, signal.SIGCONT)


if __name__ == "__main__":
    unittest.main()
