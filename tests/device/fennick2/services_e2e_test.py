"""The second-generation glove's services through the real program without a display:
binding changes by command, and a binding set picked by a running process, change
the evaluated controller state; the haptics commands reach the simulated dongle as
the frames its record shows, encoded in single precision; the pairing and position
commands reach a stand-in for the companion VR driver."""
import os
import struct
import time
import unittest

from support.device_road import DeviceRoadTest, selected, wait_for
from fennick2_e2e_test import GloveRoad
from support.vr_driver_double import VrDriver

BODY_LEFT, BODY_RIGHT, FINGERS = 0x0F, 0x10, 0x01


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def body_frame(side, frequency, duration_ms, amplitude):
    """A body-haptics frame as the dongle receives it: frequency and milliseconds
    little-endian, then amplitude x 255."""
    return [side, frequency & 0xFF, frequency >> 8, duration_ms & 0xFF, duration_ms >> 8, amplitude]


class GloveServices(DeviceRoadTest):
    SERIAL = "SIM-SERVICES-1"
    # The glove road's readings of the right module.
    right = GloveRoad.right
    controller = GloveRoad.controller
    module = GloveRoad.module
    module_ready = GloveRoad.module_ready

    def answer(self, cmd, args):
        answer = self.call(cmd, {"id": self.SERIAL, **args})
        self.assertTrue(answer["ok"], answer)
        return answer["value"]

    def in_use(self, state, set_id, buttons):
        """The set in use and the right hand's buttons A, B and Sys."""
        return selected(state)["binding_set_id"] == set_id and self.buttons(state) == buttons

    def buttons(self, state):
        general = self.controller(state)["general"]
        return general["button_a"], general["button_b"], general["button_sys"]

    def test_binding_changes_and_the_running_process_change_the_controller_state(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        self.module_ready(dongle, states)
        dongle.hands("right", action="module", top=True)
        # Main binds the top button to B.
        states.wait("B pressed by the top button", lambda s: self.buttons(s) == ("Idle", "Pressed", "Idle"))

        self.command("fennick2_assign_action", {"id": self.SERIAL, "isLeft": False, "bindingSetId": "Main",
                                                "inputMethod": "ButtonTop", "action": "A"})
        states.wait("A pressed by the top button", lambda s: self.buttons(s) == ("Pressed", "Idle", "Idle"))
        self.command("fennick2_switch_input", {"id": self.SERIAL, "isLeft": False, "bindingSetId": "Main",
                                               "inputMethod": "ButtonTop", "isEnabled": False})
        states.wait("the top button unbound", lambda s: self.buttons(s) == ("Idle", "Idle", "Idle"))

        # A set of its own for the simulator's process, which runs: the set is picked
        # once the watcher has seen it, whatever the letter case of its name.
        self.assertEqual(self.answer("fennick2_add_controller_binding_set", {"name": "Sim"}), True)
        self.command("fennick2_assign_action", {"id": self.SERIAL, "isLeft": False, "bindingSetId": {"Name": "Sim"},
                                                "inputMethod": "ButtonTop", "action": "Sys"})
        self.assertEqual(self.answer("fennick2_add_external_service", {"process": "Dongle-Sim"}), True)
        self.assertEqual(self.answer("fennick2_add_external_service", {"process": "dongle-sim"}), False)
        self.command("fennick2_assign_controller_binding_set_to_external_service",
                     {"id": self.SERIAL, "service": {"Process": "Dongle-Sim"}, "bindingSetId": {"Name": "Sim"}})
        states.wait("Sys pressed through the process's set", lambda s: self.in_use(s, {"Name": "Sim"}, ("Idle", "Idle", "Pressed")))
        current = self.answer("fennick2_get_current_binding_set", {})
        self.assertEqual(current["id"], {"Name": "Sim"})
        self.assertEqual(current["bindings_right"]["ButtonTop"], {"is_enabled": True, "action": "Sys"})

        # Renamed, the set stays the service's; removed, the service falls back to Main.
        # Each hand's evaluation writes the set in use: wait for the right hand's too.
        self.assertEqual(self.answer("fennick2_rename_controller_binding_set",
                                     {"name": "Game", "bindingSetId": {"Name": "Sim"}}), True)
        states.wait("the renamed set in use", lambda s: self.in_use(s, {"Name": "Game"}, ("Idle", "Idle", "Pressed")))
        self.command("fennick2_remove_controller_binding_set", {"id": self.SERIAL, "bindingSetId": {"Name": "Game"}})
        states.wait("Main in use again", lambda s: self.in_use(s, "Main", ("Idle", "Idle", "Idle")))
        self.assertNotIn("Failed to get a binding set", self.program.log())

        # The first saved file already has only Main: wait for the one with the service too.
        kept = {"service": {"Process": "Dongle-Sim"}, "binding_set": None}
        self.saved_config("the set removed and the service kept", lambda c: [
            s["id"] for s in c["shared"]["binding_sets"]] == ["Main"] and c["shared"]["external_services"][3:] == [kept])

        dongle.hands("right", action="module", top=False, bottom=True)
        states.wait("A pressed by the bottom button", lambda s: self.buttons(s) == ("Pressed", "Idle", "Idle"))
        self.command("fennick2_disable_controller", {"id": self.SERIAL})
        states.wait("the controller switched off", lambda s: selected(s)["binding_set_id"] is None and self.buttons(
            s) == ("Idle", "Idle", "Idle"))

    def test_haptics_commands_reach_the_dongle_as_single_precision_frames(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")

        def sent(*kinds):
            return [data for name, data in dongle.records() if data and data[0] in kinds]

        def pulse(is_left, frequency, amplitude, duration, frame):
            """Asks until the pulse arrives: a pulse within 50 ms of the hand's last is dropped."""
            def arrived():
                self.command("fennick2_set_body_haptics", {"id": self.SERIAL, "isLeft": is_left, "frequency": frequency,
                                                           "amplitude": amplitude, "duration": duration})
                return frame in sent(BODY_LEFT, BODY_RIGHT)
            wait_for(f"the pulse {frame}", arrived)

        # 0.01 s and 0.02 s are 10 and 20 ms in single precision; a double-precision
        # product would truncate to 9 and 19.
        for is_left, frequency, amplitude, duration, frame in [
                (False, 100, 0.1, 0.01, body_frame(BODY_RIGHT, 100, 10, 25)),
                (True, 160.5, 0.5, 0.02, body_frame(BODY_LEFT, 160, 20, 127)),
                (False, 70000, 2.0, -1.0, body_frame(BODY_RIGHT, 0xFFFF, 0, 255))]:
            pulse(is_left, frequency, amplitude, duration, frame)

        # With the left hand switched off its pulses are dropped; the right's still go.
        self.command("fennick2_switch_haptics", {"id": self.SERIAL, "isLeft": True, "isEnabled": False})
        self.saved_config("the left hand's haptics off",
                          lambda c: not self.glove_config(c, "left")["haptics"]["is_enabled"])
        before = len(sent(BODY_LEFT))
        for _ in range(3):
            self.command("fennick2_set_body_haptics", {"id": self.SERIAL, "isLeft": True, "frequency": 300,
                                                       "amplitude": 0.2, "duration": 0.05})
        pulse(False, 200, 1.0, 0.1, body_frame(BODY_RIGHT, 200, 100, 255))
        # The device task drains both hands' pulses in one cycle: by now the left ones are gone.
        self.assertEqual(len(sent(BODY_LEFT)), before)
        self.command("fennick2_switch_haptics", {"id": self.SERIAL, "isLeft": True, "isEnabled": True})
        pulse(True, 300, 0.2, 0.05, body_frame(BODY_LEFT, 300, 50, 51))

        # The index finger's four channels of the right hand, held on and let go.
        self.command("fennick2_set_finger_haptics", {"id": self.SERIAL, "isLeft": False, "finger": "Index", "isOn": True})
        wait_for("the right index vibrating", lambda: [FINGERS, 0, 0, 0xF0, 0xF0, 0, 0xF0] in sent(FINGERS))
        self.command("fennick2_set_finger_haptics", {"id": self.SERIAL, "isLeft": False, "finger": "Index", "isOn": False})
        on_until = len(sent(FINGERS))
        wait_for("the right index still", lambda: [FINGERS, 0, 0, 0xF0, 0, 0, 0xF0] in sent(FINGERS)[on_until:])


    def test_pairing_and_position_commands_reach_the_vr_driver(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        driver = VrDriver(os.path.join(self.home, "run"))
        self.addCleanup(driver.close)
        right, left = f"{self.SERIAL}_RIGHT", f"{self.SERIAL}_LEFT"

        received = driver.first

        def after(command, args, arm, check):
            since = time.monotonic()
            self.command(command, {"id": self.SERIAL, **args})
            return received(arm, check, since)

        received("device_announce", lambda a: a.serial_number == right, 0.0)
        # The driver has not given the hand an index yet: nothing to pair.
        self.assertEqual(self.answer("fennick2_start_pairing_vr_tracker", {"isLeft": False}), False)
        driver.send(5, device_serial=right)
        self.program.wait_log("Update device idx (right): 5")

        since = time.monotonic()
        self.assertEqual(self.answer("fennick2_start_pairing_vr_tracker", {"isLeft": False}), True)
        received("tracker_request", lambda r: r.WhichOneof("request") == "start_pairing" and r.start_pairing == 5, since)
        states.wait("the pairing under way", lambda s: selected(s)["vr_tracker_pairing"] == "PairingRight")
        self.assertEqual(self.answer("fennick2_start_pairing_vr_tracker", {"isLeft": False}), False)
        self.command("fennick2_end_pairing_vr_tracker", {"id": self.SERIAL})
        states.wait("the pairing ended", lambda s: selected(s)["vr_tracker_pairing"] == "Idle")

        after("fennick2_pair_vr_tracker", {"isLeft": False, "trackerId": "LHR-1"}, "set_paired_tracker",
              lambda p: (p.device_index, p.tracker_id, p.serial_number) == (5, "LHR-1", left))
        after("fennick2_unpair_vr_tracker", {"isLeft": False}, "set_paired_tracker",
              lambda p: (p.device_index, p.tracker_id, p.serial_number) == (5, "", left))
        after("fennick2_get_paired_trackers", {}, "tracker_request",
              lambda r: r.WhichOneof("request") == "paired_trackers_query" and (
                  r.paired_trackers_query.device_index, r.paired_trackers_query.left_serial,
                  r.paired_trackers_query.right_serial) == (5, left, right))

        adjustment = after("fennick2_controller_position_adjustment_detail",
                           {"isLeft": False, "x": 0.01, "y": -0.02, "z": 0.0}, "controller_position_adjustment",
                           lambda a: a.WhichOneof("adjustment") == "detail")
        self.assertEqual((adjustment.device_index, adjustment.detail.x, adjustment.detail.y, adjustment.detail.z),
                         (5, float32(0.01), float32(-0.02), 0.0))
        for command, args, kind, value in [
                ("fennick2_controller_position_adjustment_reset", {}, "reset", 0),
                ("fennick2_controller_position_adjustment_manual", {"start": True}, "manual", 0),
                ("fennick2_controller_position_adjustment_manual", {"start": False}, "manual", 1),
                ("fennick2_controller_position_adjustment_manual_cancel", {}, "manual", 2)]:
            after(command, {"isLeft": False, **args}, "controller_position_adjustment",
                  lambda a: a.WhichOneof("adjustment") == kind and getattr(a, kind) == value and a.device_index == 5)
        # The left hand has no index: its adjustment stays here, while the right's that
        # follows it arrives.
        since = time.monotonic()
        self.command("fennick2_controller_position_adjustment_reset", {"id": self.SERIAL, "isLeft": True})
        self.command("fennick2_controller_position_adjustment_manual_cancel", {"id": self.SERIAL, "isLeft": False})
        received("controller_position_adjustment", lambda a: a.WhichOneof("adjustment") == "manual", since)
        self.assertEqual([a for _, a in driver.arms("controller_position_adjustment", since) if a.device_index != 5], [])

if __name__ == "__main__":
    unittest.main()
