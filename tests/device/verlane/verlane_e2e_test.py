"""The sheet sensor's road through the real program without a display: the simulated
sheet dongle (tools/dongle-sim --pid 0x5B24) is set up and written into the saved
configuration, its firmware flags follow the versions it reports, the calibration
reaches the saved configuration, the VR driver's controller input reaches the pose and
times out, the commands reach the dongle and are kept, and the tracker kit is left
alone. Expected values follow the sheet's formulas, computed here."""
import math
import os
import threading
import time
import unittest

from support.device_road import TRACKER_PIDS, DeviceRoadTest, selected_sheet, wait_for
from support.vr_driver_double import VrDriver

LEFT, RIGHT = 1, 2  # side bytes
STRAIGHT, BENT = [1000] * 10, [100] * 10  # raw readings of a calibrated sheet
BENT_CURVE = 1.1020663 - 1.1569349 / (1 + math.exp(3))  # the curve at the bent reading: pi/3


def thumb_flex(j1, j2, j3):
    """The thumb's flex in the pose for its three joint values."""
    return {"cmc": min(max(2.5 * j1, 0.0), 2.5), "mcp": min(max(j2, 0.0), 1.0), "ip": min(max(j3, 0.0), 1.0)}


class SheetRoad(DeviceRoadTest):
    SERIAL = "SIM-SHEET-1"

    def hand(self, state, hand):
        return selected_sheet(state)[hand]

    def sheets(self, section):
        return section["sheet_configs"]

    def wait_connected(self, states, hand):
        return states.wait(f"the {hand} sheet connected", lambda s: selected_sheet(s) is not None and self.hand(
            s, hand)["device"]["connection"] == "Connected")

    def wait_ring(self, states, hand, predicate, what):
        """A state whose ring finger's first flex passes the predicate: the program has read
        a reading that bends it so."""
        return states.wait(what, lambda s: selected_sheet(s) is not None and predicate(
            self.hand(s, hand)["pose"]["ring"]["flex"]["mcp"]))

    def calibrate(self, dongle, states, hand="both"):
        """Straight from the straight reading, then Bend once the program has read the bent
        one; returns the saved section with both vectors."""
        for side in ("left", "right") if hand == "both" else (hand,):
            self.wait_connected(states, side)
        dongle.hands(hand, action="sensors", sensors=STRAIGHT)
        enabled = {"isLeftEnabled": hand in ("left", "both"), "isRightEnabled": hand in ("right", "both")}
        # Uncalibrated every channel reads pi/6 whatever the reading: wait for the stream
        # to carry the straight reading by the time the command is taken, then capture.
        self.command("verlane_calibrate", {"id": self.SERIAL, "phase": "Straight", **enabled})
        side = "left" if enabled["isLeftEnabled"] else "right"
        # With the straight capture and no bend yet, the straight reading reads straight.
        self.wait_ring(states, side, lambda flex: flex < 0.01, "the straight capture")
        dongle.hands(hand, action="sensors", sensors=BENT)
        self.wait_ring(states, side, lambda flex: flex > 0.9, "the bent reading read")
        self.command("verlane_calibrate", {"id": self.SERIAL, "phase": "Bend", **enabled})
        return self.saved_config("the bend capture", lambda c: self.sheets(c)[f"{self.SERIAL}_{side.upper()}"][
            "calibration_result"]["pose_bend"] == [float(v) for v in BENT], family="verlane")

    def test_a_plugged_sheet_dongle_is_set_up_asks_its_version_and_is_saved(self):
        dongle, states = self.sheet_road()
        log = self.program.log()
        setup = log.find(f"INFO  tessaron::device::verlane] Setup Verlane | {self.SERIAL}\n")
        run = log.find(f"INFO  tessaron::device::verlane] Run Verlane | {self.SERIAL}\n")
        self.assertGreaterEqual(setup, 0, log)
        self.assertGreater(run, setup, log)
        wait_for("the version request", lambda: "RequestDeviceVersion" in dongle.requests())
        section = self.saved_config("the dongle and both sheets", lambda c: self.SERIAL in c["dongle_configs"] and {
            f"{self.SERIAL}_LEFT", f"{self.SERIAL}_RIGHT"} <= set(self.sheets(c)), family="verlane")
        self.assertEqual(section["dongle_configs"][self.SERIAL]["name"], "Verlane")
        self.assertEqual(section["dongle_configs"][self.SERIAL]["color"], "Blue")
        self.assertEqual(self.sheets(section)[f"{self.SERIAL}_LEFT"]["controller"],
                         {"is_thumb_sensor_trackpad_enabled": True, "trackpad_press_threshold": 0.95,
                          "gesture_threshold": 0.2})
        state = self.wait_connected(states, "left")
        sheet = selected_sheet(state)
        self.assertEqual(list(sheet), ["has_firmware_update", "should_downgrade_firmware", "is_steamvr_running",
                                       "config", "dongle", "left", "right"])
        self.assertEqual(list(sheet["config"]), ["dongle", "left", "right"])
        self.assertEqual(list(sheet["left"]), ["device", "pose", "controller", "finger_calibration"])
        self.assertEqual(list(sheet["left"]["controller"]), ["general", "gesture"])
        self.assertEqual(sheet["left"]["device"]["id"], f"{self.SERIAL}_LEFT")
        summary = state["device_info"][0]
        self.assertEqual(summary["id"], self.SERIAL)
        self.assertEqual(list(summary["summary"]), ["Verlane"])
        self.assertEqual(summary["summary"]["Verlane"]["name"], "Verlane")

    def test_firmware_flags_follow_the_versions_against_one_two(self):
        dongle, states = self.sheet_road("--versions", "1.1,1.2,1.2")
        states.wait("an update offered", lambda s: selected_sheet(s) is not None and selected_sheet(s)[
            "has_firmware_update"] and not selected_sheet(s)["should_downgrade_firmware"])
        dongle.step(action="versions", versions="1.3,1.2,1.2")
        # A hand that comes back makes the program ask again.
        dongle.hands("both", action="disconnect")
        dongle.hands("both", action="connect")
        states.wait("a downgrade asked for", lambda s: selected_sheet(s)["should_downgrade_firmware"] and not
                    selected_sheet(s)["has_firmware_update"] and selected_sheet(s)["dongle"]["device"]["version"] == {
                        "major": 1, "minor": 3})

    def test_straight_then_bend_reach_the_saved_configuration_and_a_disconnected_hand_is_ignored(self):
        dongle, states = self.sheet_road()
        self.wait_connected(states, "left")
        dongle.hands("left", action="disconnect")
        states.wait("the left sheet away", lambda s: self.hand(s, "left")["device"]["connection"] == "NotConnected")
        section = self.calibrate(dongle, states, "right")
        right = self.sheets(section)[f"{self.SERIAL}_RIGHT"]["calibration_result"]
        self.assertEqual(right["pose_straight"], [float(v) for v in STRAIGHT])
        left = self.sheets(section)[f"{self.SERIAL}_LEFT"]["calibration_result"]
        self.assertEqual(left, {"pose_straight": [0.0] * 10, "pose_bend": [0.0] * 10})
        # A calibration for the away hand changes nothing.
        self.command("verlane_calibrate", {"id": self.SERIAL, "phase": "Bend", "isLeftEnabled": True,
                                           "isRightEnabled": False})
        self.command("verlane_set_gesture_threshold", {"id": self.SERIAL, "isLeft": True, "threshold": 0.25})
        section = self.saved_config("the next write-back", lambda c: self.sheets(c)[f"{self.SERIAL}_LEFT"][
            "controller"]["gesture_threshold"] == 0.25, family="verlane")
        self.assertEqual(self.sheets(section)[f"{self.SERIAL}_LEFT"]["calibration_result"]["pose_bend"], [0.0] * 10)

    def test_the_vr_drivers_controller_input_reaches_the_pose_and_times_out(self):
        dongle, states = self.sheet_road()
        self.calibrate(dongle, states, "left")
        driver = VrDriver(os.path.join(self.home, "run"))
        self.addCleanup(driver.close)
        driver.send(3, device_serial=f"{self.SERIAL}_LEFT")
        driver.send(4, device_serial=f"{self.SERIAL}_RIGHT")

        def updates(since=0.0, index=3):
            return [(at, u) for at, u in driver.arms("sheet_hand_update", since) if u.device_index == index]
        driver.wait("sixty-one left sheet updates", lambda: len(updates()) >= 61)
        arrivals = [at for at, _ in updates()]
        per_second = 60 / (arrivals[60] - arrivals[0])
        self.assertTrue(40 <= per_second <= 80, f"{per_second:.1f}/s")
        self.assertTrue(updates()[-1][1].flag, "the bent thumb sensor reads as a pressed trackpad")

        def flag_becomes(value, what):
            since = time.monotonic()
            driver.wait(what, lambda: any(u.flag == value for _, u in updates(since)))
        dongle.hands("left", action="sensors", sensors=STRAIGHT)
        flag_becomes(False, "the straight thumb released")
        dongle.hands("left", action="sensors", sensors=BENT)
        flag_becomes(True, "the bent thumb pressed again")
        self.command("verlane_switch_thumb_sensor_trackpad", {"id": self.SERIAL, "isLeft": True, "isEnabled": False})
        flag_becomes(False, "the trackpad switched off")
        self.command("verlane_switch_thumb_sensor_trackpad", {"id": self.SERIAL, "isLeft": True, "isEnabled": True})
        flag_becomes(True, "the trackpad switched on")
        self.command("verlane_set_trackpad_press_threshold", {"id": self.SERIAL, "isLeft": True, "threshold": 1.5})
        flag_becomes(False, "a threshold out of reach")

        # The driver reports the left controller's b button pressed, ten times a second.
        streaming = threading.Event()
        streaming.set()

        def stream():
            while streaming.is_set():
                driver.send(3, controller_input={"b_click": True, "trigger_value": 0.5})
                time.sleep(0.1)
        sender = threading.Thread(target=stream, daemon=True)
        sender.start()
        self.addCleanup(sender.join, 5)
        self.addCleanup(streaming.clear)
        state = states.wait("the b button in the pose", lambda s: selected_sheet(s)["is_steamvr_running"] and self.hand(
            s, "left")["controller"]["general"]["button_b"] == "Pressed")
        state = states.wait("the thumb on the b button", lambda s: all(
            abs(self.hand(s, "left")["pose"]["thumb"]["flex"][k] - v) < 1e-5 for k, v in thumb_flex(0.9, 0.9, 0.3).items()))
        # With recent input the sheet's own values stand for index and middle.
        self.assertAlmostEqual(self.hand(state, "left")["pose"]["index"]["flex"]["mcp"], BENT_CURVE, places=5)
        streaming.clear()
        sender.join(5)
        stopped = time.monotonic()
        state = states.wait("the controller idle again", lambda s: not selected_sheet(s)["is_steamvr_running"])
        self.assertGreaterEqual(time.monotonic() - stopped, 0.9)
        left = self.hand(state, "left")
        self.assertEqual(left["controller"]["general"]["button_b"], "Idle")
        self.assertEqual(left["controller"]["general"]["trigger"], {"button": "Idle", "value": 0.0})
        state = states.wait("index and middle at their caps", lambda s: self.hand(s, "left")["pose"]["index"][
            "flex"]["mcp"] == 0.5)
        flex = {finger: self.hand(state, "left")["pose"][finger]["flex"] for finger in ("index", "middle")}
        self.assertEqual([flex["index"][j] for j in ("mcp", "pip", "dip")], [0.5, 0.5, 0.5])
        self.assertAlmostEqual(flex["middle"]["mcp"], 0.7, places=6)
        self.assertAlmostEqual(flex["middle"]["pip"], 0.6 * BENT_CURVE, places=5)

    def test_commands_reach_the_dongle_and_the_settings_are_kept(self):
        dongle, states = self.sheet_road()
        self.command("verlane_set_name", {"id": self.SERIAL, "name": "Desk sheet"})
        self.command("verlane_set_color", {"id": self.SERIAL, "color": "Cyan"})
        cyan = ["SetLedColor", LEFT, 34, 170, 255], ["SetLedColor", RIGHT, 34, 170, 255]

        def left_then_right():
            sent = [[name, data[1], *data[-3:]] for name, data in dongle.records() if name == "SetLedColor"]
            return any(sent[i:i + 2] == list(cyan) for i in range(len(sent) - 1))
        wait_for("both sheets' LED set cyan, left first", left_then_right)
        self.command("verlane_set_channel", {"id": self.SERIAL, "channel": 5})
        wait_for("the channel request", lambda: ("SetChannel", [0x0D, 5]) in dongle.records())
        self.command("verlane_set_sleep_manager_state", {"id": self.SERIAL, "isLeft": False, "sleepDur": 30})
        wait_for("the sleep request", lambda: any(
            name == "SetSleepManagerState" and data[1] == RIGHT and data[-2:] == [30, 0] for name, data in dongle.records()))
        self.command("verlane_request_pairing", {"id": self.SERIAL})
        wait_for("the pairing request", lambda: "RequestPairing" in dongle.requests())
        self.command("verlane_set_gesture_threshold", {"id": self.SERIAL, "isLeft": False, "threshold": 0.4})
        self.command("verlane_set_vrc_hand_pose_threshold",
                     {"id": self.SERIAL, "isLeft": True, "joint": "Ring2", "threshold": 0.125})
        section = self.saved_config("the settings", lambda c: self.sheets(c)[f"{self.SERIAL}_RIGHT"]["controller"][
            "gesture_threshold"] == 0.4 and self.sheets(c)[f"{self.SERIAL}_LEFT"]["vrc"]["ring2_threshold"] == 0.125,
            family="verlane")
        self.assertEqual(section["dongle_configs"][self.SERIAL]["name"], "Desk sheet")
        self.assertEqual(section["dongle_configs"][self.SERIAL]["color"], "Cyan")
        self.assertEqual(self.sheets(section)[f"{self.SERIAL}_LEFT"]["vrc"]["ring1_threshold"], 0.5)
        states.wait("the dongle on channel 5 with the right sleep time", lambda s: selected_sheet(s)["dongle"][
            "device"]["channel"] == 5 and self.hand(s, "right")["device"]["sleep_dur"] == 30)

    def test_the_tracker_kit_is_left_alone(self):
        self.launch()
        self.assertEqual(self.call("orbisk_request_pairing"), {"ok": True, "value": None})
        self.program.wait_log("orbisk_request_pairing ()")
        for i, pid in enumerate(TRACKER_PIDS):
            self.plug("--pid", pid, serial=f"SIM-TRACKER-{i}")
        # The port watcher reads the whole list at once: once the sheet's port is added,
        # the tracker kinds listed before it have been passed over.
        self.plug_sheet()
        self.program.wait_log(f"Port added: VerlaneDongle ({self.SERIAL}")
        self.program.wait_log(f"Run Verlane | {self.SERIAL}")
        log = self.program.log()
        for i in range(len(TRACKER_PIDS)):
            self.assertNotIn(f"SIM-TRACKER-{i}", log)


if __name__ == "__main__":
    unittest.main()
