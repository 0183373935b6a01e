"""The first-generation glove's road through the real program without a display: the
simulated first-generation dongle is set up as a Fennick device, writes its entries to
the saved configuration, shows its link state and firmware flags in the device state,
drives the controller, is asked for its module, sleep and LED state twice a second, and
its hands reach the companion VR driver; without the inference library it runs at the
rest pose."""
import json
import math
import os
import time
import unittest

from support.device_road import DeviceRoadTest, selected_first_gen, wait_for
from support.vr_driver_double import VrDriver

STRAIGHT = [1000.0] * 10  # raw finger sensors, wire order
FIST = [3000.0] * 10
SETTLE_FRAMES = 40
TICKER_REQUESTS = ["RequestQuorixState", "RequestSleepManagerState", "SetLedColor"]
BODY_LEFT = 0x0F
HOSTILE_METHODS = 1_000_000  # input methods in one binding of a hand-edited file
HOSTILE_DONGLES = 100_000
HOSTILE_GLOVES = 1_000

STATE_KEYS = ["has_firmware_update", "should_downgrade_firmware", "config", "dongle", "left", "right",
              "vr_tracker_pairing"]
HAND_KEYS = ["device", "is_haptics_stable", "pose", "pose_vrm", "controller_state", "is_quorix_enabled",
             "paired_vr_tracker", "finger_calibration"]
CONTROLLER_KEYS = ["general", "gesture", "is_hand_holding", "is_trackpad_temporary_disabled",
                   "is_trigger_temporary_disabled", "is_grip_temporary_disabled", "is_gesture_fixed"]


def numbers(value):
    """Every number in a parsed JSON value, a non-finite one written as null included."""
    if isinstance(value, dict):
        return [n for v in value.values() for n in numbers(v)]
    return [value]


class FirstGenRoad(DeviceRoadTest):
    SERIAL = "SIM-FENNICK-1"

    def test_a_plugged_dongle_is_set_up_writes_its_entries_and_shows_the_documents_keys(self):
        dongle, states = self.first_gen_road()
        self.program.wait_log(f"INFO  tessaron::device::fennick] Run Fennick | {self.SERIAL}\n")
        log = self.program.log()
        self.assertLess(log.index(f"INFO  tessaron::device::fennick] Setup Fennick | {self.SERIAL}\n"),
                        log.index(f"Run Fennick | {self.SERIAL}\n"))
        wait_for("the first request", lambda: dongle.requests() or None)
        self.assertEqual(dongle.requests()[0], "RequestDeviceVersion")
        section = self.saved_config("the device's entries", lambda s: self.SERIAL in s["dongle_configs"], "fennick")
        self.assertEqual(section["dongle_configs"][self.SERIAL], {"name": "Fennick", "color": "Blue"})
        for hand in ("LEFT", "RIGHT"):
            self.assertEqual(list(section["glove_configs"][f"{self.SERIAL}_{hand}"]),
                             ["hand_pose_calibration_result", "controller", "haptics", "vrc"])

        state = states.wait("a selected first-generation glove", lambda s: selected_first_gen(s) is not None)
        glove = selected_first_gen(state)
        self.assertEqual(list(glove), STATE_KEYS)
        self.assertEqual(list(glove["config"]), ["dongle", "left", "right"])
        self.assertEqual(list(glove["dongle"]), ["device"])
        for hand in ("left", "right"):
            self.assertEqual(list(glove[hand]), HAND_KEYS)
            self.assertEqual(list(glove[hand]["controller_state"]), CONTROLLER_KEYS)
            self.assertEqual(glove[hand]["device"]["id"], f"{self.SERIAL}_{hand.upper()}")
        self.assertEqual(list(state["device_info"][0]["summary"]), ["Fennick"])
        self.assertEqual(state["selected_device"], {"id": self.SERIAL, "kind": "Fennick"})


    def test_a_hostile_config_is_bounded_at_load_and_the_glove_runs_on(self):
        # The program's own file for the plugged glove, then edited by hand: a binding of a
        # million input methods and far more dongles and gloves than anyone has.
        dongle, states = self.first_gen_road()
        self.saved_config("the device's entries", lambda s: f"{self.SERIAL}_RIGHT" in s["glove_configs"], "fennick")
        self.program.stop()
        path = os.path.join(self.data, "config")
        with open(path) as f:
            config = json.loads(f.read()[3:])
        section = config["fennick"]
        glove = section["glove_configs"][f"{self.SERIAL}_LEFT"]
        glove["controller"]["input_builtin"]["actions"]["A"]["binding"] = ["ButtonBody"] * HOSTILE_METHODS + [
            "JoystickButton"]
        for i in range(HOSTILE_DONGLES):
            section["dongle_configs"][f"X{i:06}"] = {"name": "Fennick", "color": "Blue"}
        for i in range(HOSTILE_GLOVES):
            section["glove_configs"][f"X{i:06}_LEFT"] = section["glove_configs"][f"{self.SERIAL}_RIGHT"]
        with open(path, "w") as f:
            f.write("27\n" + json.dumps(config))

        self.restart()
        for line in (f"The config holds {HOSTILE_DONGLES + 1} fennick dongle entries; only the first 128 are kept",
                     f"The config holds {HOSTILE_GLOVES + 2} fennick glove entries; only the first 256 are kept",
                     f"Dropped {HOSTILE_METHODS - 1} repeated input methods from the config's bindings"):
            self.program.wait_log(f"WARN  tessaron::app::config] {line}\n")
        states = self.device_states(self.open_events())
        # Every state carries the glove's bindings: sixty of them come as they do without the file.
        state = states.states(60, lambda s: selected_first_gen(s) is not None)[-1]
        bound = selected_first_gen(state)["config"]["left"]["controller"]["input_builtin"]["actions"]["A"]
        self.assertEqual(bound["binding"], ["ButtonBody", "JoystickButton"])
        self.assertLess(len(json.dumps(state)), 1 << 20)
        # A change rewrites the file at its bounds.
        self.command("config_set_vmc_ip", {"ip": "127.0.0.2"})
        saved = self.saved_config("the bounded entries", lambda s: len(s["dongle_configs"]) == 128, "fennick")
        self.assertEqual(len(saved["glove_configs"]), 256)
        self.assertIn(self.SERIAL, saved["dongle_configs"])
        self.assertEqual(self.glove_config(saved, "left")["controller"]["input_builtin"]["actions"]["A"]["binding"],
                         ["ButtonBody", "JoystickButton"])
        self.assertLess(os.path.getsize(path), 2 << 20)

    def hand(self, state, hand):
        return selected_first_gen(state)[hand]

    def wait_connected(self, states, hand):
        return states.wait(f"the {hand} glove connected", lambda s: selected_first_gen(s) is not None and self.hand(
            s, hand)["device"]["connection"] == "Connected")

    def test_link_state_firmware_flags_and_a_glove_that_leaves(self):
        dongle, states = self.first_gen_road("--versions", "1.7,1.9,1.8")
        state = states.wait("both gloves with battery, version and latency", lambda s: all(
            self.hand(s, hand)["device"]["connection"] == "Connected" and None not in (
                self.hand(s, hand)["device"]["battery"], self.hand(s, hand)["device"]["version"],
                self.hand(s, hand)["device"]["ping"]) for hand in ("left", "right")))
        glove = selected_first_gen(state)
        self.assertEqual(glove["dongle"]["device"]["version"], {"major": 1, "minor": 7})
        self.assertEqual(glove["left"]["device"]["version"], {"major": 1, "minor": 9})
        # Against 1.8: the older dongle asks for an update, the newer connected glove for a downgrade.
        self.assertEqual((glove["has_firmware_update"], glove["should_downgrade_firmware"]), (True, True))
        self.assertEqual(state["device_info"][0]["summary"]["Fennick"]["has_firmware_update"], True)

        # The reset's delay is bounded against the disconnect's sending: the glove's last
        # report of its connection (twice a second) came at most half a second before it,
        # while a state held up on its way would make any later moment too late.
        disconnected = time.monotonic()
        dongle.hands("left", action="disconnect")
        state = states.wait("the left glove gone", lambda s: self.hand(s, "left")["device"]["connection"] == "NotConnected")
        left = self.hand(state, "left")["device"]
        # The whole link state is cleared; 3 s after the glove was last connected its hand
        # state is reset, with its id.
        self.assertEqual((left["id"], left["battery"], left["version"], left["ping"]), ("", None, None, None))
        states.wait("the left hand reset with its id", lambda s: self.hand(s, "left")["device"]["id"] ==
                    f"{self.SERIAL}_LEFT", timeout=10)
        self.assertGreater(time.monotonic() - disconnected, 2.5)
        self.assertEqual(self.hand(state, "right")["device"]["connection"], "Connected")

    def test_the_built_in_controllers_buttons_press_button_a(self):
        dongle, states = self.first_gen_road()
        for hand, button in (("left", "button3"), ("right", "button0")):
            self.wait_connected(states, hand)
            dongle.hands(hand, action="controller", **{button: True})
            state = states.wait(f"the {hand} button A pressed", lambda s: self.hand(s, hand)["controller_state"][
                "general"]["button_a"] == "Pressed")
            other = "right" if hand == "left" else "left"
            self.assertEqual(self.hand(state, other)["controller_state"]["general"]["button_a"],
                             "Pressed" if hand == "right" else "Idle")
        dongle.hands("left", action="controller", button3=False)
        states.wait("the left button A released", lambda s: self.hand(s, "left")["controller_state"]["general"][
            "button_a"] == "Idle")

    def restart_with_saved(self, change):
        """Stops the program once the device's entries are saved, changes its saved Fennick
        section with change() and starts it again with the dongle still plugged."""
        self.saved_config("the device's entries", lambda s: self.SERIAL in s["dongle_configs"] and
                          f"{self.SERIAL}_LEFT" in s["glove_configs"], "fennick")
        self.program.stop()
        path = os.path.join(self.data, "config")
        with open(path) as f:
            body = json.loads(f.read()[3:])
        change(body["fennick"])
        with open(path, "w") as f:
            f.write("27\n" + json.dumps(body))
        self.restart()
        self.program.wait_log(f"INFO  tessaron::device::fennick] Run Fennick | {self.SERIAL}\n")

    def test_the_ticker_asks_both_gloves_six_times_every_half_second_with_the_dongles_colour(self):
        dongle, _ = self.first_gen_road()
        self.restart_with_saved(lambda section: section["dongle_configs"][self.SERIAL].update(color="Cyan"))
        since = len(dongle.records())
        def ticker_requests():
            return [(name, data) for name, data in dongle.records()[since:] if name in TICKER_REQUESTS]
        wait_for("a first period", lambda: len(ticker_requests()) >= 6 or None)
        started, count = time.monotonic(), len(ticker_requests())
        wait_for("two seconds of periods", lambda: time.monotonic() - started > 2.0 or None)
        periods = (len(ticker_requests()) - count) / 6 / (time.monotonic() - started) * 0.5
        self.assertTrue(0.7 <= periods <= 1.3, f"{periods:.2f} periods per half second")
        names = [name for name, _ in ticker_requests()]
        whole = len(names) - len(names) % 6
        self.assertEqual(names[:whole], TICKER_REQUESTS * 2 * (whole // 6))
        leds = [data for name, data in ticker_requests() if name == "SetLedColor"]
        self.assertEqual({tuple(data[1:2] + data[-3:]) for data in leds}, {(1, 34, 170, 255), (2, 34, 170, 255)})

    def test_a_stored_calibration_bends_the_fingers_of_a_fist_and_the_trigger_follows(self):
        dongle, states = self.first_gen_road()
        self.wait_connected(states, "left")
        dongle.hands("left", action="sensors", sensors=FIST)
        uncalibrated = self.hand(states.states(SETTLE_FRAMES)[-1], "left")
        self.assertTrue(all(isinstance(v, float) and math.isfinite(v) for v in numbers(uncalibrated["pose"])),
                        "an uncalibrated hand stays finite")

        calibration = {"pose_straight": STRAIGHT, "pose_bend": FIST}
        self.restart_with_saved(lambda section: section["glove_configs"][f"{self.SERIAL}_LEFT"].update(
            hand_pose_calibration_result=calibration))
        states = self.device_states(self.open_events())
        def shaped(hand, bent):
            """Every joint of the four fingers near 1 when bent, near 0 when straight."""
            joints = [v for finger in ("index", "middle", "ring", "little") for v in hand["pose"][finger]["flex"].values()]
            return all(v > 0.9 if bent else v < 0.1 for v in joints)
        for raw, bent in ((FIST, True), (STRAIGHT, False), (FIST, True)):
            dongle.hands("left", action="sensors", sensors=raw)
            # The trigger follows the index finger: pulled through with the fist, released when
            # straight (the controller step reads the pose of the packet before, so a state may
            # show the new pose with the trigger of the old one).
            expected = {"button": "Pressed", "value": 1.0} if bent else {"button": "Idle", "value": 0.0}
            states.wait("the fist bent" if bent else "the hand straight",
                        lambda s: shaped(self.hand(s, "left"), bent)
                        and self.hand(s, "left")["controller_state"]["general"]["trigger"] == expected)

    def test_the_hands_reach_the_vr_driver_and_its_haptics_the_dongle(self):
        dongle, states = self.first_gen_road()
        self.wait_connected(states, "left")
        states.wait("the left battery", lambda s: self.hand(s, "left")["device"]["battery"] is not None)
        battery = self.hand(states.wait("a state", lambda s: True), "left")["device"]["battery"]
        driver = VrDriver(os.path.join(self.home, "run"))
        self.addCleanup(driver.close)
        pb = driver.pb
        def announced():
            return {a.serial_number: a for _, a in driver.arms("device_announce")}
        driver.wait("both hands announced", lambda: {f"{self.SERIAL}_LEFT", f"{self.SERIAL}_RIGHT"} <= announced().keys())
        announced = announced()
        self.assertEqual(announced[f"{self.SERIAL}_LEFT"].device_kind, pb.FennickLeft)
        self.assertEqual(announced[f"{self.SERIAL}_RIGHT"].device_kind, pb.FennickRight)
        self.assertEqual(announced[f"{self.SERIAL}_LEFT"].aux, battery)
        self.assertFalse(driver.arms("glove_hand_update"), "no update before the driver names a hand")

        named = time.monotonic()
        driver.send(1, device_serial=f"{self.SERIAL}_LEFT")
        driver.wait("the left hand's updates", lambda: [u for _, u in driver.arms("glove_hand_update", named)
                                                         if u.device_index == 1])
        self.assertNotIn("Update device idx", self.program.log())
        driver.send(1, haptic={"freq": 160.0, "amp": 0.5, "dur": 0.02})
        frame = [BODY_LEFT, 160, 0, 20, 0, 127]
        wait_for("the pulse at the dongle", lambda: frame in [data for _, data in dongle.records()])


class FirstGenRoadWithoutTheLibrary(DeviceRoadTest):
    """TESSARON_TFLITE_LIBRARY names a file that does not exist."""
    SERIAL = "SIM-FENNICK-2"

    def setUp(self):
        os.environ["TESSARON_TFLITE_LIBRARY"] = "/nonexistent/libtensorflowlite_c.so"
        self.addCleanup(os.environ.pop, "TESSARON_TFLITE_LIBRARY")
        super().setUp()

    def test_each_hand_reports_once_and_the_glove_runs_at_rest(self):
        dongle, states = self.first_gen_road()
        dongle.hands("both", action="sensors", sensors=[3000] * 10)
        for hand in ("left", "right"):
            states.wait(f"the {hand} glove connected", lambda s: selected_first_gen(s)[hand]["device"][
                "connection"] == "Connected")
        first = states.wait("a state", lambda s: True)
        # Many device cycles later the hands still hold the rest pose and nothing more was reported.
        states.states(60)
        last = states.wait("a later state", lambda s: True)
        log = self.program.log()
        for hand in ("LEFT", "RIGHT"):
            self.assertEqual(log.count(f"Fennick finger model cannot be made | {self.SERIAL}_{hand}: "), 1, log)
        self.assertEqual(log.count("ERROR "), 2, log)
        for hand in ("left", "right"):
            self.assertEqual(selected_first_gen(last)[hand]["pose"], selected_first_gen(first)[hand]["pose"])
        self.assertIsNone(self.program.process.poll())


if __name__ == "__main__":
    unittest.main()
