"""End-to-end tests of the road of a setting: the real program without a display, a
setter invoked over the bridge, and the configuration file the save task writes; and
the start on an older file, which is kept as a copy before it is migrated.
TESSARON_BINARY names the program, TESSARON_FIXTURES the folder of older files."""
import json
import os
import unittest

from support.shell_driver import Program, invoke, read_text, remove_home, wait_for

BINARY = os.environ["TESSARON_BINARY"]
FIXTURES = os.environ["TESSARON_FIXTURES"]


class ConfigRoad(unittest.TestCase):
    def setUp(self):
        self.home = Program.prepare_home()
        self.data = os.path.join(self.home, "data")
        os.makedirs(self.data)
        self.program = None

    def tearDown(self):
        if self.program is not None:
            self.program.stop()
        remove_home(self.home)

    def start(self):
        self.program = Program(BINARY, self.home)
        bridge, _ = self.program.bridge()
        return bridge

    def saved_body(self, predicate):
        """The body of "config" once it is a version-27 file that satisfies predicate."""
        def ready():
            text = read_text(os.path.join(self.data, "config"))
            if text is None or not text.startswith("27\n"):
                return None
            body = json.loads(text[3:])
            return body if predicate(body) else None
        return wait_for("the saved configuration", ready)

    def set_vmc_port(self, bridge, port):
        status, answer = invoke(bridge, "config_set_vmc_port", {"port": port})
        self.assertEqual((status, answer), (200, {"ok": True, "value": None}))

    def test_setter_reaches_the_file(self):
        bridge = self.start()
        self.program.wait_log("Failed to read config file")  # start-up has loaded (nothing) before the change
        self.assertIsNone(read_text(os.path.join(self.data, "config")))  # nothing is written without a change
        self.set_vmc_port(bridge, 40123)
        body = self.saved_body(lambda b: b["vmc_port"] == 40123)
        self.assertEqual(body["vmc_ip"], "127.0.0.1")
        text = read_text(os.path.join(self.data, "config"))
        self.assertEqual(text.count("\n"), 1)  # the version line and one compact line

    def test_older_file_is_kept_then_migrated(self):
        with open(os.path.join(FIXTURES, "v23.config")) as f:
            original = f.read()
        with open(os.path.join(self.data, "config"), "w") as f:
            f.write(original)
        with open(os.path.join(FIXTURES, "v23.expected.json")) as f:
            expected = json.load(f)

        bridge = self.start()
        copy = wait_for("config23", lambda: read_text(os.path.join(self.data, "config23")))
        version, body = original.split("\n", 1)
        self.assertEqual(copy, version + "\n" + body.replace("\n", ""))
        self.assertEqual(read_text(os.path.join(self.data, "config")), original)  # untouched until a change

        # The copy is written before the loaded configuration is stored: a change made in
        # between would be replaced by the file's, so the change waits for the file's values.
        wait_for("the loaded configuration", lambda: invoke(bridge, "config_get")[1]["value"]["vmc_port"]
                 == expected["vmc_port"])
        self.set_vmc_port(bridge, 40124)
        saved = self.saved_body(lambda b: b["vmc_port"] == 40124)
        expected["vmc_port"] = 40124
        self.assertEqual(saved, expected)


if __name__ == "__main__":
    unittest.main()
