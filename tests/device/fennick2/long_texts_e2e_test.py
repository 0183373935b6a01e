"""Names too long for a setting through the real program with the simulated dongle: every
output tick encodes the dongle's name into "/TN/HC/Device", so a name of a megabyte must
neither get in by the command nor by a saved configuration."""
import json
import os
import unittest

from support.device_road import BINARY, DeviceRoadTest, Program, read_text, wait_for

LONG_NAME = "n" * 1048560  # whose "/TN/HC/Device" ended just short of 2^20 bytes


def dongle_name(state):
    return state["device_info"][0]["summary"]["Fennick2"]["name"] if state["device_info"] else None


def assert_alive_through_ticks(test, states):
    """Some more states, and a command answered: the outputs ran with the name."""
    for _ in range(30):
        states.wait("one more state", lambda s: True)
    test.assertIsNone(test.program.process.poll(), test.program.log()[-3000:])
    test.assertTrue(test.call("config_get")["ok"])


class LongNames(DeviceRoadTest):
    SERIAL = "SIM-LONG-1"

    def test_a_name_too_long_for_a_setting_is_refused(self):
        _, states = self.glove_road()
        answer = self.call("fennick2_set_name", {"id": self.SERIAL, "name": LONG_NAME})
        self.assertEqual(answer, {"ok": False, "error": (
            "invalid args `name` for command `fennick2_set_name`: a text of 1048560 bytes, longer than the 256 bytes "
            "a setting may have")})
        assert_alive_through_ticks(self, states)
        self.assertEqual(dongle_name(states.wait("the name kept", lambda s: True)), "Fennick2")

        self.command("fennick2_set_name", {"id": self.SERIAL, "name": LONG_NAME[:256]})
        states.wait("the longest name", lambda s: dongle_name(s) == LONG_NAME[:256])
        assert_alive_through_ticks(self, states)


class LongNameInTheConfig(DeviceRoadTest):
    SERIAL = "SIM-LONG-2"

    def test_a_long_name_in_the_config_is_cut_when_it_is_loaded(self):
        # A configuration the program wrote, the dongle's name made long by hand.
        dongle, _ = self.glove_road()
        self.command("fennick2_set_name", {"id": self.SERIAL, "name": "short"})
        self.saved_config("the name", lambda c: c["dongle_configs"][self.SERIAL]["name"] == "short")
        dongle.unplug()
        self.program.stop()
        path = os.path.join(self.data, "config")
        text = read_text(path)
        with open(path, "w") as f:
            f.write(text.replace('"name":"short"', json.dumps({"name": LONG_NAME})[1:-1].replace(": ", ":")))

        old_key = self.bridge["key"]
        self.program = Program(BINARY, self.home, env={"TESSARON_SIMULATED_PORTS": self.ports})
        self.addCleanup(self.program.stop)
        self.bridge = wait_for("the new copy's bridge", lambda: (
            lambda bridge: bridge if bridge["key"] != old_key else None)(self.program.bridge()[0]))
        self.program.wait_log("WARN  tessaron::app::config] Cut 1 texts of the config to 256 bytes\n")
        _, states = self.glove_road()
        states.wait("the name cut to 256 bytes", lambda s: dongle_name(s) == LONG_NAME[:256])
        assert_alive_through_ticks(self, states)


if __name__ == "__main__":
    unittest.main()
