"""The first-generation glove's commands through the real program with the simulated
dongle in its first-generation mode, without a display: the dongle settings reach the
dongle and the name and colour are kept, the bindings are set, refused and reset in the
saved configuration, the joystick calibration is kept only once its front point is
taken, the haptics commands reach the dongle as frames, and the VR tracker commands
reach the VR driver (its double) for a hand it has named."""
import json
import os
import time
import unittest

from support.device_road import DeviceRoadTest, selected_first_gen, wait_for
from support.vr_driver_double import VrDriver

CYAN = [34, 170, 255]
# A change is in the file once the device task has persisted it (its next 10 ms cycle) and
# the save task has written it (every 500 ms).
SAVED_WITHIN = 0.5 + 0.25
# The device task filters the finger sensors: this many device states after a change of
# held sensors the filtered frame has settled on them.
SETTLED_STATES = 40
# After a module switch the controller reads idle this long (500 ms). The states' arrival
# times bound it from below only against the command's sending, which comes before the
# switch: a state delayed on its way (a busy machine) would shorten any span between two
# arrivals. From above the span from the report's arrival allows a few late states.
MODULE_HOLD = 0.5
HOLD_LATE_BY_AT_MOST = 0.25
DEFAULT_JOYSTICK = {"center_x": 1850, "center_y": 1750, "front_x": 3600, "front_y": 1750, "min_x": 100,
                    "min_y": 100, "max_x": 3600, "max_y": 3600, "deadzone": 0.05}


class FennickCommands(DeviceRoadTest):
    SERIAL = "SIM-FENNICK-1"

    def arg(self, **args):
        return {"id": self.SERIAL, **args}

    def hand(self, state, hand):
        return selected_first_gen(state)[hand]

    def connected(self, states, hand):
        states.wait(f"the {hand} glove connected", lambda s: selected_first_gen(s) is not None and self.hand(
            s, hand)["device"]["connection"] == "Connected")

    def fennick_config(self, what, predicate, **limits):
        """The first-generation section of the saved "config" once predicate holds for it."""
        return self.saved_config(what, predicate, family="fennick", **limits)

    def command_saved(self, what, predicate, cmd, args):
        """Sends the command; the section once the change is saved, written within SAVED_WITHIN."""
        commanded = time.time()
        self.command(cmd, args)
        return self.fennick_config(what, predicate, written_within=(commanded, SAVED_WITHIN))

    def sent(self, dongle, name):
        """The bytes of every request of that name the dongle has received."""
        return [payload for request, payload in dongle.records() if request == name]

    def click(self, dongle, states, hand, **inputs):
        """Sends the controller inputs with the joystick button flipped; returns the first
        state that shows the flip: the program has then taken in what the glove sent before."""
        flip = not self.body_button.get(hand, False)
        self.body_button[hand] = flip
        dongle.hands(hand, action="controller", button2=flip, **inputs)
        return states.wait(f"the {hand} joystick button pressed: {flip}", lambda s: selected_first_gen(s) is not None and (
            self.hand(s, hand)["controller_state"]["general"]["joystick"]["button"] == "Pressed") == flip)

    def test_dongle_commands_reach_the_dongle_and_name_and_colour_are_kept(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        name = 'Desk "L"\nwith\x1b controls'
        self.command("fennick_set_name", self.arg(name=name))
        self.program.wait_log('INFO  tessaron::device::fennick::command] fennick_set_name '
                              f'(id: {self.SERIAL}, name: Desk "L"with controls)\n')
        self.command("fennick_set_color", self.arg(color="Cyan"))
        self.command("fennick_set_channel", self.arg(channel=7))
        self.command("fennick_set_sleep_manager_state", self.arg(isLeft=True, sleepDur=30))
        self.command("fennick_set_quorix_state", self.arg(isLeft=False, isEnabled=True))
        self.command("fennick_request_pairing", self.arg())
        wait_for("the channel", lambda: any(p[1] == 7 for p in self.sent(dongle, "SetChannel")))
        wait_for("the colour on both hands", lambda: len([p for p in self.sent(dongle, "SetLedColor")
                                                          if p[4:7] == CYAN]) >= 2)
        wait_for("the sleep time", lambda: any(p[4] == 30 for p in self.sent(dongle, "SetSleepManagerState")))
        wait_for("the module switch", lambda: any(p[4] == 1 for p in self.sent(dongle, "SetQuorixState")))
        wait_for("the pairing request", lambda: self.sent(dongle, "RequestPairing"))
        # Name and colour are kept as given; the device state still reads as JSON with the name in it.
        self.fennick_config("the name and colour", lambda c: c["dongle_configs"][self.SERIAL] == {
            "name": name, "color": "Cyan"})
        states.wait("the name in the device state", lambda s: selected_first_gen(s) is not None and (
            selected_first_gen(s)["config"]["dongle"]["name"] == name))

    def test_bindings_are_set_refused_and_reset_each_saved_within_half_a_second(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        actions = lambda c: self.glove_config(c, "left")["controller"]["input_builtin"]["actions"]  # noqa: E731
        self.command_saved("A on the body button", lambda c: actions(c)["A"] == {"is_enabled": True, "binding": ["ButtonBody"]},
                           "fennick_set_button_binding", self.arg(isLeft=True, action="A",
                                                                  inputMethods=["ButtonBody", "ButtonBody"]))
        self.command("fennick_set_button_binding", self.arg(isLeft=True, action="A", inputMethods=["IndexFinger"]))
        warning = "WARN  tessaron::device::fennick::controller] Failed to set binding: [IndexFinger] can not be assigned for A\n"
        self.program.wait_log(warning)
        self.assertEqual(self.program.log().count(warning), 1)
        self.command_saved("B switched off", lambda c: actions(c)["B"]["is_enabled"] is False,
                           "fennick_set_controller_input_enabled", self.arg(isLeft=True, action="B", isEnabled=False))
        self.assertEqual(actions(self.fennick_config("A kept", lambda c: True))["A"]["binding"], ["ButtonBody"])
        section = self.command_saved("the defaults", lambda c: actions(c)["A"]["binding"] == ["ButtonDistal"],
                                     "fennick_reset_button_binding", self.arg(isQuorix=False, isLeft=True))
        self.assertEqual(len(actions(section)), 13)
        self.assertEqual(actions(section)["B"], {"is_enabled": False, "binding": ["ButtonBottom"]})

    def test_the_joystick_calibration_is_kept_only_once_its_front_point_is_taken(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        only_left = {"isLeftEnabled": True, "isRightEnabled": False}
        stored = lambda c: self.glove_config(c, "left")["controller"]["input_builtin"]["joystick"]  # noqa: E731

        # Each phase is taken by the hand's next controller packet, with the stick held
        # where it is. The glove counts x the other way round: the program reads -x.
        def calibrate(phase, x, y):
            self.click(dongle, states, "left", joystick_x=x, joystick_y=y)
            self.command("fennick_calibrate_joystick", self.arg(phase=phase, **only_left))
            self.click(dongle, states, "left")

        # Left after its centre: the stored calibration stays, also once persisted.
        calibrate("Center", 2000, 2000)
        self.program.wait_log("] Joystick Calibration Left (Center) (x: -2000, y: 2000)\n")
        calibrate("Idle", 2000, 2000)
        self.command("fennick_set_trigger_threshold", self.arg(isLeft=True, threshold=0.4))
        section = self.fennick_config("the threshold", lambda c: self.glove_config(c, "left")["controller"]["finger"][
            "trigger_threshold"] == 0.4)
        self.assertEqual(stored(section), DEFAULT_JOYSTICK)

        calibrate("Center", 2000, 2000)
        for x, y in [(3000, 2000), (1000, 2000), (2000, 1000), (2000, 3000)]:
            self.click(dongle, states, "left", joystick_x=x, joystick_y=y)
        calibrate("Front", 2000, 3000)
        self.program.wait_log("] Joystick Calibration Left (Front) (x: -2000, y: 3000)\n")
        self.program.wait_log("] Joystick Calibration Left (Range) x -3000..-1000, y 1000..3000\n")
        calibrated = {"center_x": -2000, "center_y": 2000, "front_x": -2000, "front_y": 3000, "min_x": -3000,
                      "min_y": 1000, "max_x": -1000, "max_y": 3000, "deadzone": 0.05}
        self.fennick_config("the joystick calibration", lambda c: stored(c) == calibrated)
        # (0, 0) at the centre, (0, 1) at the front.
        for x, y, want in [(2000, 2000, (0.0, 0.0)), (2000, 3000, (0.0, 1.0))]:
            self.click(dongle, states, "left", joystick_x=x, joystick_y=y)
            joystick = self.hand(self.click(dongle, states, "left"), "left")["controller_state"]["general"]["joystick"]
            self.assertAlmostEqual(joystick["x"], want[0], delta=1e-5, msg=(x, y))
            self.assertAlmostEqual(joystick["y"], want[1], delta=1e-5, msg=(x, y))

    def test_settings_commands_change_the_evaluated_controller_state(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        general = lambda s: self.hand(s, "left")["controller_state"]["general"]  # noqa: E731
        controller = lambda s: self.hand(s, "left")["controller_state"]  # noqa: E731

        # A (ButtonDistal, the left glove's button3) held: pressed, idle with the built-in
        # controller off, pressed again once it is back on.
        self.assertEqual(general(self.click(dongle, states, "left", button3=True))["button_a"], "Pressed")
        self.command("fennick_switch_builtin_controller", self.arg(isLeft=True))
        states.wait("an idle controller", lambda s: general(s)["button_a"] == "Idle" and controller(s)["gesture"] == "Neutral")
        self.command("fennick_switch_builtin_controller", self.arg(isLeft=True))
        states.wait("A pressed again", lambda s: general(s)["button_a"] == "Pressed")
        # The device's switch does the same without touching the configuration.
        self.command("fennick_disable_controller", self.arg())
        states.wait("an idle controller", lambda s: general(s)["button_a"] == "Idle")
        self.command("fennick_enable_controller", self.arg())
        self.assertEqual(general(self.click(dongle, states, "left", button3=False))["button_a"], "Idle")

        # The module side follows the module state the dongle reports.
        self.command("fennick_set_quorix_state", self.arg(isLeft=True, isEnabled=True))
        states.wait("the module on", lambda s: self.hand(s, "left")["is_quorix_enabled"])
        self.command("fennick_set_joystick_deadzone", self.arg(isLeft=True, deadzone=0.3))
        section = self.fennick_config("the module's dead zone", lambda c: self.glove_config(c, "left")["controller"][
            "input_quorix"]["joystick"]["deadzone"] == 0.3)
        self.assertEqual(self.glove_config(section, "left")["controller"]["input_builtin"]["joystick"]["deadzone"], 0.05)

    def test_a_module_switch_holds_the_controller_idle_for_half_a_second(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        stick = lambda s: self.hand(s, "left")["controller_state"]["general"]["joystick"]["button"]  # noqa: E731
        module = lambda s: self.hand(s, "left")["is_quorix_enabled"]  # noqa: E731
        # The joystick button is the same input on both controllers: held through the switch.
        self.click(dongle, states, "left")
        before = len(states.texts())
        commanded = time.monotonic()
        self.command("fennick_set_quorix_state", self.arg(isLeft=True, isEnabled=True))
        states.wait("the joystick button back with the module", lambda s: module(s) and stick(s) == "Pressed")
        timeline = [(at, json.loads(text)) for at, text in zip(states.times()[before:], states.texts()[before:])]
        held = [at for at, s in timeline if stick(s) == "Idle"]
        self.assertTrue(held, "the controller was never held idle")
        # The dongle's report of the new module is a change too: the hold starts again there
        # and nothing is pressed until it ends.
        reported = next(at for at, s in timeline if module(s))
        released = next(at for at, s in timeline if at > reported and stick(s) == "Pressed")
        self.assertEqual([s for at, s in timeline if held[0] <= at < released and stick(s) != "Idle"], [])
        self.assertGreaterEqual(released - commanded, MODULE_HOLD, "released before the hold ended")
        self.assertLessEqual(released - reported, MODULE_HOLD + HOLD_LATE_BY_AT_MOST,
                             f"held {released - reported:.3f} s after the report")

    def test_finger_calibration_then_the_trigger_follows_its_threshold_and_the_bend_switch(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        general = lambda s: self.hand(s, "left")["controller_state"]["general"]  # noqa: E731
        controller = lambda s: self.hand(s, "left")["controller_state"]  # noqa: E731
        bent, straight = [3000] * 10, [1000] * 10
        # The right glove is away: it ignores the phases meant for both.
        dongle.hands("right", action="disconnect")
        states.wait("the right glove away", lambda s: self.hand(s, "right")["device"]["connection"] != "Connected")

        # Bend, then Straight, each from held frames; Straight's persist writes both. A pose is
        # taken from the frame of the program's next tick after the command: the glove
        # straightens once the device state shows the bent pose taken.
        for phase, sensors in [("Bend", bent), ("Straight", straight)]:
            dongle.hands("both", action="sensors", sensors=sensors)
            states.states(SETTLED_STATES)
            self.command("fennick_calibrate", self.arg(phase=phase, isLeftEnabled=True, isRightEnabled=True))
            if phase == "Bend":
                states.wait("the bent pose taken", lambda s: min(selected_first_gen(s)["config"]["left"][
                    "hand_pose_calibration_result"]["pose_bend"]) > 0)
        section = self.fennick_config("both calibration poses", lambda c: min(self.glove_config(c, "left")[
            "hand_pose_calibration_result"]["pose_straight"]) > 0)
        result = self.glove_config(section, "left")["hand_pose_calibration_result"]
        self.assertTrue(all(b > s for b, s in zip(result["pose_bend"], result["pose_straight"])), result)
        self.assertEqual(self.glove_config(section, "right")["hand_pose_calibration_result"],
                         {"pose_straight": [0.0] * 10, "pose_bend": [0.0] * 10})

        # A bent hand pulls the trigger by the threshold's measure.
        dongle.hands("left", action="sensors", sensors=bent)
        pulled = general(states.wait("the trigger pulled", lambda s: general(s)["trigger"]["value"] > 0.0))["trigger"]
        self.command("fennick_set_trigger_threshold", self.arg(isLeft=True, threshold=1.0))
        states.wait("another trigger value", lambda s: general(s)["trigger"]["value"] != pulled["value"])

        # FingerBendSwitch on the body button: a press switches the finger inputs off.
        self.command("fennick_set_button_binding", self.arg(isLeft=True, action="FingerBendSwitch",
                                                            inputMethods=["ButtonBody"]))
        self.click(dongle, states, "left")  # the binding is in use from here on
        dongle.hands("left", action="controller", button4=True)
        states.wait("the finger inputs off", lambda s: controller(s)["is_trigger_temporary_disabled"]
                    and general(s)["trigger"]["value"] == 0.0)

    def test_haptics_commands_reach_the_dongle_as_frames(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        channels = lambda payload: payload[1:-1]  # noqa: E731  (the side byte first, the enable bits last)
        self.command("fennick_set_finger_haptics", self.arg(isLeft=True, finger="Index", isOn=True))
        wait_for("a finger frame with a channel on", lambda: any(any(channels(p)) for p in self.sent(dongle, "FingerHaptics")))
        self.command("fennick_set_body_haptics", self.arg(isLeft=True, frequency=100, amplitude=0.5, duration=0.05))
        wait_for("a body pulse", lambda: self.sent(dongle, "BodyHaptics"))
        # Switched off, the hand gets the off frame although the finger is still held on.
        self.command("fennick_set_is_haptics_enabled", self.arg(isLeft=True, isEnabled=False))
        self.fennick_config("haptics off", lambda c: self.glove_config(c, "left")["haptics"]["is_enabled"] is False)
        seen = len(self.sent(dongle, "FingerHaptics"))
        wait_for("the off frame", lambda: (lambda frames: frames and not any(channels(frames[-1])))(
            self.sent(dongle, "FingerHaptics")[seen:]))

    def test_tracker_and_position_commands_reach_the_vr_driver_for_a_named_hand(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        driver = VrDriver(os.path.join(self.home, "run"))
        self.addCleanup(driver.close)
        left, right = f"{self.SERIAL}_LEFT", f"{self.SERIAL}_RIGHT"

        received = driver.first

        def after(command, args, arm, check):
            since = time.monotonic()
            self.command(command, self.arg(**args))
            return received(arm, check, since)

        def pairing(state):
            return states.wait(f"the pairing {state}", lambda s: selected_first_gen(s)["vr_tracker_pairing"] == state)

        def start(is_left):
            return self.call("fennick_start_pairing_vr_tracker", self.arg(isLeft=is_left))["value"]

        received("device_announce", lambda a: a.serial_number == left, 0.0)
        self.assertIs(start(True), False)  # the driver has not named the hand yet
        named = time.monotonic()
        driver.send(3, device_serial=left)
        received("glove_hand_update", lambda u: u.device_index == 3, named)

        # Pairing by the driver's result: Paired with a tracker id, Failed without one.
        for result, outcome in [({"tracker_id": "LHR-1"}, "Paired"), ({}, "Failed")]:
            since = time.monotonic()
            self.assertIs(start(True), True)
            received("tracker_request", lambda r: r.WhichOneof("request") == "start_pairing" and r.start_pairing == 3,
                     since)
            pairing("PairingLeft")
            driver.send(3, tracker_pairing_result=result)
            pairing(outcome)
            self.assertIs(start(True), False)  # refused until the flow is ended
            self.command("fennick_end_pairing_vr_tracker", self.arg())
            pairing("Idle")

        after("fennick_pair_vr_tracker", {"isLeft": True, "trackerId": "LHR-2"}, "set_paired_tracker",
              lambda p: (p.device_index, p.tracker_id, p.serial_number) == (3, "LHR-2", right))
        after("fennick_unpair_vr_tracker", {"isLeft": True}, "set_paired_tracker",
              lambda p: (p.device_index, p.tracker_id, p.serial_number) == (3, "", right))
        after("fennick_get_paired_trackers", {}, "tracker_request",
              lambda r: r.WhichOneof("request") == "paired_trackers_query" and (
                  r.paired_trackers_query.device_index, r.paired_trackers_query.left_serial,
                  r.paired_trackers_query.right_serial) == (3, left, right))
        for command, args, kind, value in [
                ("fennick_controller_position_adjustment_reset", {}, "reset", 0),
                ("fennick_controller_position_adjustment_manual", {"start": True}, "manual", 0),
                ("fennick_controller_position_adjustment_manual", {"start": False}, "manual", 1),
                ("fennick_controller_position_adjustment_manual_cancel", {}, "manual", 2)]:
            after(command, {"isLeft": True, **args}, "controller_position_adjustment",
                  lambda a: a.WhichOneof("adjustment") == kind and getattr(a, kind) == value and a.device_index == 3)
        adjustment = after("fennick_controller_position_adjustment_detail", {"isLeft": True, "x": 0.5, "y": -0.25,
                                                                             "z": 0.0},
                           "controller_position_adjustment", lambda a: a.WhichOneof("adjustment") == "detail")
        self.assertEqual((adjustment.detail.x, adjustment.detail.y, adjustment.detail.z), (0.5, -0.25, 0.0))
        # The right hand has no index: its requests stay here, while the left's after them arrive.
        since = time.monotonic()
        self.command("fennick_pair_vr_tracker", self.arg(isLeft=False, trackerId="LHR-3"))
        self.command("fennick_controller_position_adjustment_reset", self.arg(isLeft=False))
        after("fennick_controller_position_adjustment_manual_cancel", {"isLeft": True}, "controller_position_adjustment",
              lambda a: a.device_index == 3)
        self.assertEqual([p for _, p in driver.arms("set_paired_tracker", since)], [])
        self.assertEqual([a for _, a in driver.arms("controller_position_adjustment", since) if a.device_index != 3], [])


if __name__ == "__main__":
    unittest.main()
