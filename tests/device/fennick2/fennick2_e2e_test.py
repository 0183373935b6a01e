"""The second-generation glove's road through the real program without a display: the
simulated dongle's gloves connect and report battery and charging, the calibrations
of fingers, joystick and trigger reach the saved configuration, settings change the
evaluated controller state, the dongle commands reach the dongle and are kept, and a
full trigger pull clicks. Expected values follow the glove's formulas, computed here."""
import math
import unittest

from support.device_road import FIST, OPEN, STRAIGHT, DeviceRoadTest, link_without_ping, selected, wait_for

LEFT, RIGHT = 1, 2  # side bytes
MODULE_WRITE, LED_MODULE = 0x16, 0x04


def battery_percent(raw):
    return max(0, round(min(2.2 * raw - 0.012 * raw * raw, 100.0)))


def trigger_curve(v):
    """The analog trigger value for a travel v in [0, 1]."""
    return math.log(1 + 5 * (math.exp(2 * v) - 1) / 6.389056) / 1.7917595


def joystick(x, y, c):
    """(X, Y) of a raw reading with the stored joystick calibration c."""
    def normalised(value, centre, low, high):
        return (value - centre) / (high - centre) if value >= centre else (value - centre) / (centre - low)
    nx, ny = normalised(x, c["center_x"], c["min_x"], c["max_x"]), normalised(y, c["center_y"], c["min_y"], c["max_y"])
    fx = normalised(c["front_x"], c["center_x"], c["min_x"], c["max_x"])
    fy = normalised(c["front_y"], c["center_y"], c["min_y"], c["max_y"])
    r = max((math.hypot(nx, ny) - c["deadzone"]) / (1 - c["deadzone"]), 0)
    angle = math.atan2(ny, nx) - math.atan2(fy, fx) + math.pi / 2
    return -min(r * math.cos(angle), 1.0), min(r * math.sin(angle), 1.0)


DEFAULT_JOYSTICK = {"center_x": 146, "center_y": 135, "front_x": 255, "front_y": 120, "min_x": 20, "min_y": 12,
                    "max_x": 255, "max_y": 255, "deadzone": 0.1}


class GloveRoad(DeviceRoadTest):
    SERIAL = "SIM-GLOVE-1"

    def right(self, state):
        return selected(state)["right"]

    def controller(self, state):
        return self.right(state)["controller_state"]

    def module(self, dongle, states, **inputs):
        """The right glove's module reads the inputs; returns a state that has seen them."""
        return self.sync(dongle, states, "right", **inputs)

    def module_ready(self, dongle, states):
        """The right module switched on and past the half second its inputs are ignored."""
        states.wait("the right module on", lambda s: selected(s) is not None and self.right(s)["is_quorix_enabled"])
        dongle.hands("right", action="module", joystick_x=255, joystick_y=135)
        states.wait("the joystick read", lambda s: self.controller(s)["general"]["joystick"]["x"] != 0.0)
        dongle.hands("right", action="module", joystick_x=146, joystick_y=135)
        states.wait("the joystick back", lambda s: self.controller(s)["general"]["joystick"]["x"] == 0.0)

    def test_connection_battery_and_charging_reach_the_device_state(self):
        dongle, states = self.glove_road()
        def reported(device):
            return device["connection"] == "Connected" and None not in (device["battery"], device["version"])
        state = states.wait("both gloves connected with battery and version",
                            lambda s: all(reported(selected(s)[hand]["device"]) for hand in ("left", "right")))
        for hand in ("left", "right"):
            device = selected(state)[hand]["device"]
            self.assertEqual(device["id"], f"{self.SERIAL}_{hand.upper()}")
            self.assertEqual((device["battery"], device["is_charging"]), (battery_percent(50), False))
            self.assertEqual(device["version"], {"major": 2, "minor": 3})
        self.assertEqual(selected(state)["dongle"]["device"]["version"], {"major": 1, "minor": 0})
        self.assertEqual(state["device_info"][0]["summary"]["Fennick2"]["channel"], 7)
        # The gloves answer the program's pings: their latency shows.
        states.wait("both gloves' latency", lambda s: all(
            selected(s)[hand]["device"]["ping"] is not None for hand in ("left", "right")))

        dongle.hands("right", action="battery", level=30, charging=True)
        state = states.wait("the right glove charging", lambda s: self.right(s)["device"]["is_charging"])
        self.assertEqual(self.right(state)["device"]["battery"], battery_percent(30))
        self.assertEqual(link_without_ping(state["device_info"][0]["summary"]["Fennick2"]["right"]["device"]),
                         link_without_ping(self.right(state)["device"]))

        versions_asked = dongle.requests().count("RequestDeviceVersion")
        dongle.hands("left", action="disconnect")
        state = states.wait("the left glove gone", lambda s: selected(s)["left"]["device"]["connection"] == "NotConnected")
        left = selected(state)["left"]["device"]
        self.assertEqual((left["battery"], left["version"], left["ping"]), (None, None, None))
        self.assertEqual(left["id"], f"{self.SERIAL}_LEFT", "a hand that left keeps its glove id")
        self.assertEqual(self.right(state)["device"]["connection"], "Connected")

        dongle.hands("left", action="connect")
        self.wait_connected(states, "left")
        wait_for("a version request for the returning glove",
                 lambda: dongle.requests().count("RequestDeviceVersion") > versions_asked)

    def test_a_silent_dongle_leaves_its_gloves_disconnected(self):
        dongle, states = self.glove_road()
        for hand in ("left", "right"):
            self.wait_connected(states, hand)
        states.wait("the latency", lambda s: selected(s)["dongle"]["device"]["ping"] is not None)
        # The port stays open and the dongle sends nothing: 3 s after its last connection
        # report (one every half second) both gloves count as gone.
        dongle.step(action="silent")
        hands = ("left", "right")
        state = states.wait("both gloves disconnected", lambda s: all(
            selected(s)[hand]["device"]["connection"] == "NotConnected" for hand in hands), timeout=10)
        summary = state["device_info"][0]["summary"]["Fennick2"]
        for hand in hands:
            device = selected(state)[hand]["device"]
            self.assertEqual((device["battery"], device["ping"]), (None, None))
            self.assertEqual(device["id"], f"{self.SERIAL}_{hand.upper()}")
            self.assertEqual(summary[hand]["device"]["connection"], "NotConnected")
        self.assertIsNone(selected(state)["dongle"]["device"]["ping"])
        dongle.step(action="speak")
        for hand in hands:
            self.wait_connected(states, hand)

    def test_finger_calibration_reaches_the_saved_configuration(self):
        dongle, states = self.glove_road()
        result = self.calibrate_fingers(dongle, states, "right", [FIST, OPEN])
        expected = {
            "pose_straight": STRAIGHT,
            "pose_min": [min(s, f, o) for s, f, o in zip(STRAIGHT, FIST, OPEN)],
            "pose_max": [max(s, f, o) for s, f, o in zip(STRAIGHT, FIST, OPEN)],
            # The widest spread between a finger's two proximal sensors is the open hand's;
            # the distal sensors and the thumb's CMC keep their reset value.
            "pose_open": [OPEN[c] if c % 3 != 1 and c < 15 else 0.0 for c in range(16)],
        }
        for pose, values in expected.items():
            for channel, (got, want) in enumerate(zip(result[pose], values)):
                self.assertAlmostEqual(got, want, delta=0.01, msg=f"{pose}[{channel}]")
        left = self.saved_config("both gloves", lambda c: self.glove_config(c, "left"))
        self.assertEqual(self.glove_config(left, "left")["calibration_result"]["pose_max"], [0.0] * 16,
                         "the left glove was not calibrated")

    def test_joystick_and_trigger_calibration(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        self.module_ready(dongle, states)
        only_right = {"isLeftEnabled": False, "isRightEnabled": True}

        self.module(dongle, states, joystick_x=150, joystick_y=130)
        self.command("fennick2_calibrate_joystick", {"id": self.SERIAL, "phase": "Center", **only_right})
        self.program.wait_log("] Joystick Calibration Right (Center) (x: 150, y: 130)\n")
        for x, y in [(250, 130), (30, 130), (150, 10), (150, 250)]:
            self.module(dongle, states, joystick_x=x, joystick_y=y)
        self.command("fennick2_calibrate_joystick", {"id": self.SERIAL, "phase": "Front", **only_right})
        self.program.wait_log("] Joystick Calibration Right (Front) (x: 150, y: 250)\n")
        self.program.wait_log("] Joystick Calibration Right (Range) x 30..250, y 10..250\n")
        calibrated = {"center_x": 150, "center_y": 130, "front_x": 150, "front_y": 250, "min_x": 30, "min_y": 10,
                      "max_x": 250, "max_y": 250, "deadzone": 0.1}
        self.saved_config("the joystick calibration", lambda c: self.glove_config(c, "right")["controller"]["quorix"][
            "joystick"] == calibrated)
        # The front point reads straight ahead; a push to the side reads across.
        for x, y in [(150, 250), (250, 130), (200, 190)]:
            state = self.module(dongle, states, joystick_x=x, joystick_y=y)
            got = self.controller(state)["general"]["joystick"]
            want = joystick(x, y, calibrated)
            self.assertAlmostEqual(got["x"], want[0], delta=1e-5, msg=(x, y))
            self.assertAlmostEqual(got["y"], want[1], delta=1e-5, msg=(x, y))

        for instruction, raw, stored in [("Min", 60, {"min": 60, "max": 0}), ("Max", 220, {"min": 60, "max": 220})]:
            self.module(dongle, states, trigger=raw)
            self.command("fennick2_calibrate_trigger", {"id": self.SERIAL, "isLeft": False, "instruction": instruction})
            self.saved_config(f"the trigger's {instruction}", lambda c: self.glove_config(c, "right")["controller"][
                "quorix"]["trigger"] == stored)
        # Half-way between the calibrated ends, each moved in by 5.
        state = self.module(dongle, states, trigger=140)
        self.assertAlmostEqual(self.controller(state)["trigger_button_value"], trigger_curve((140 - 65) / 150),
                               delta=1e-5)
        self.assertIsNone(self.glove_config(self.saved_config("the left glove", lambda c: self.glove_config(c, "left")),
                                            "left")["controller"]["quorix"]["trigger"])

    def test_settings_commands_change_the_evaluated_controller_state(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        self.module_ready(dongle, states)
        state = self.module(dongle, states, joystick_x=200, joystick_y=135)
        want = joystick(200, 135, DEFAULT_JOYSTICK)
        self.assertAlmostEqual(self.controller(state)["general"]["joystick"]["y"], want[1], delta=1e-5)
        self.assertGreater(want[1], 0.3)

        # A dead zone wider than the push: the joystick reads centred.
        self.command("fennick2_set_joystick_deadzone", {"id": self.SERIAL, "isLeft": False, "deadzone": 0.6})
        states.wait("the joystick in the dead zone",
                    lambda s: self.controller(s)["general"]["joystick"] == {"button": "Idle", "x": 0.0, "y": 0.0})
        # An uncalibrated glove reads every finger fully bent: the thumb counts as pressed
        # until its threshold is out of reach.
        self.assertTrue(self.controller(state)["adjustable_input_values"]["thumb"])
        self.command("fennick2_set_trackpad_threshold", {"id": self.SERIAL, "isLeft": False, "threshold": 5.0})
        states.wait("the thumb released", lambda s: not self.controller(s)["adjustable_input_values"]["thumb"])

        section = self.saved_config("both settings", lambda c: self.glove_config(c, "right")["controller"]["finger"][
            "trackpad_threshold"] == 5.0)
        self.assertEqual(self.glove_config(section, "right")["controller"]["quorix"]["joystick"]["deadzone"], 0.6)
        left = self.glove_config(section, "left")["controller"]
        self.assertEqual((left["quorix"]["joystick"]["deadzone"], left["finger"]["trackpad_threshold"]), (0.1, 0.5))

    def test_colour_channel_and_name_commands_reach_the_dongle_and_are_kept(self):
        dongle, states = self.glove_road()
        self.command("fennick2_set_color", {"id": self.SERIAL, "color": "Red"})
        red = [MODULE_WRITE, LEFT, LED_MODULE, 3, 255, 0, 0], [MODULE_WRITE, RIGHT, LED_MODULE, 3, 255, 0, 0]

        def both_hands_at_once():
            sent = [data for _, data in dongle.records()]
            return any(sent[i:i + 2] == list(red) for i in range(len(sent) - 1))
        wait_for("both gloves' LED set red in one go", both_hands_at_once)

        self.command("fennick2_set_channel", {"id": self.SERIAL, "channel": 5})
        wait_for("the channel request", lambda: ("SetChannel", [0x0D, 5]) in dongle.records())
        # Control characters are dropped before the name reaches the log or the device.
        self.command("fennick2_set_name", {"id": self.SERIAL, "name": 'Glove "A"\n[forged] line\t\x07'})
        name = 'Glove "A"[forged] line'

        # The gloves' 2.3 is newer than the dongle's 1.0: the card's hint asks for a firmware change.
        state = states.wait("the new name, colour and channel", lambda s: s["device_info"][0]["summary"][
            "Fennick2"] | {"left": None, "right": None} == {"name": name, "color": "Red", "channel": 5,
                                                          "has_firmware_update": True, "left": None, "right": None})
        self.assertEqual(selected(state)["dongle"]["device"]["channel"], 5)
        section = self.saved_config("the dongle's name and colour",
                                    lambda c: c["dongle_configs"][self.SERIAL]["name"] == name)
        self.assertEqual(section["dongle_configs"][self.SERIAL]["color"], "Red")
        self.assertNotIn("\n[forged] line", self.program.log())
        self.assertIn(f"fennick2_set_name (id: {self.SERIAL}, name: {name})\n", self.program.log())
        # From now on the ticker repeats the stored colour.
        sent_before = len(dongle.records())
        wait_for("the ticker's colour", lambda: ("SetLedColor", red[1]) in dongle.records()[sent_before:])

    def test_a_full_trigger_pull_clicks_twice_once_per_pull(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        # The light and the strong pulse of the click, and the light tick of a part pull, as
        # the body-haptics payload writes them: frequency and milliseconds little-endian,
        # then amplitude x 255 (capped).
        click = [[0x10, 100, 0, 30, 0, 25], [0x10, 100, 0, 80, 0, 255]]
        tick = [0x10, 100, 0, 10, 0, 25]

        def pulses():
            return [data for name, data in dongle.records() if name == "BodyHaptics"]

        def ticker_rounds(count):
            asked = dongle.requests().count("RequestQuorixState")
            wait_for(f"{count} ticker rounds", lambda: dongle.requests().count("RequestQuorixState") >= asked + 2 * count)

        for pull in (1, 2):
            before = len(pulses())
            dongle.hands("right", action="module", trigger_button=True)
            wait_for(f"the click of pull {pull}", lambda: len(pulses()) >= before + 2)
            ticker_rounds(2)  # held a second longer: no further click
            self.assertEqual(pulses()[before:], click)
            # Let go to part of the way (an uncalibrated travel of 21/33): light ticks show
            # the click has re-armed. Then at rest for two ticker rounds, longer than the
            # spacing of pulses.
            self.assertGreater(trigger_curve((110 - 89) / 33), 0.3)
            self.module(dongle, states, trigger_button=False, trigger=110)
            wait_for("a light tick", lambda: tick in pulses()[before + 2:])
            self.module(dongle, states, trigger=89)
            ticker_rounds(2)
            self.assertEqual(set(map(tuple, pulses()[before + 2:])), {tuple(tick)})

    def test_two_gloves_keep_each_others_shared_settings(self):
        first, states = self.glove_road()
        self.plug(serial="SIM-GLOVE-2")
        states.wait("both gloves listed", lambda s: [i["id"] for i in s["device_info"]] == [self.SERIAL, "SIM-GLOVE-2"])
        self.command("fennick2_switch_quick_calibration", {"id": self.SERIAL, "isEnabled": True})
        self.saved_config("quick calibration on", lambda c: c["shared"]["quick_calibration"])
        # The second glove saves its own settings afterwards: the first one's edit stays.
        self.command("fennick2_set_splay_gain", {"id": "SIM-GLOVE-2", "isLeft": True, "value": 1.25})
        section = self.saved_config("the second glove's splay gain", lambda c: self.glove_config(
            c, "left", "SIM-GLOVE-2")["hand"]["splay_gain"] == 1.25)
        self.assertTrue(section["shared"]["quick_calibration"])
        self.assertEqual(self.glove_config(section, "left")["hand"]["splay_gain"], 1.0)
        # And the second glove's own copy follows.
        self.command("device_select_device_id", {"id": "SIM-GLOVE-2"})
        states.wait("the second glove with quick calibration", lambda s: s["selected_device"]["id"] == "SIM-GLOVE-2" and (
            selected(s) or {}).get("config", {}).get("shared", {}).get("quick_calibration") is True)


if __name__ == "__main__":
    unittest.main()
