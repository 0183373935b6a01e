"""The real program without a display: is_steamvr_running follows a process named
like SteamVR's Linux server through the watcher's refresh, over the bridge.
TESSARON_BINARY names the program."""
import os
import shutil
import subprocess
import unittest

from support.shell_driver import Program, invoke, remove_home, wait_for

BINARY = os.environ["TESSARON_BINARY"]


class VrStatus(unittest.TestCase):
    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)
        self.program = Program(BINARY, self.home)
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()

    def answer(self, command):
        status, answer = invoke(self.bridge, command)
        self.assertEqual(status, 200)
        self.assertTrue(answer["ok"], answer)
        return answer["value"]

    def test_steamvr_server_process_is_seen_and_its_end_too(self):
        server = os.path.join(self.home, "bin", "vrserver")
        os.makedirs(os.path.dirname(server))
        shutil.copy("/bin/sleep", server)
        fake = subprocess.Popen([server, "60"])
        self.addCleanup(fake.wait)
        self.addCleanup(fake.kill)

        wait_for("SteamVR seen", lambda: self.answer("is_steamvr_running") is True)
        self.assertIs(self.answer("is_openvr_driver_active"), False)  # no driver link
        fake.kill()
        fake.wait()
        wait_for("SteamVR gone", lambda: self.answer("is_steamvr_running") is False)
        self.assertNotIn("is_steamvr_running", self.program.log())  # no entry line


if __name__ == "__main__":
    unittest.main()
