"""The first-generation glove's commands through the real program with the simulated
dongle in its first-generation mode, without a display: the dongle settings reach the
dongle and the name and colour are kept, the bindings are set, refused and reset in the
saved configuration, the joystick calibration is kept only once its front point is
taken, and the haptics commands reach the dongle as frames."""
import json
import os
import unittest

from support.device_road import DeviceRoadTest, read_text, selected_first_gen, wait_for

CYAN = [34, 170, 255]
# A change is in the file once the device task has persisted it (its next 10 ms cycle) and
# the save task has written it (every 500 ms).
SAVED_WITHIN = 0.5 + 0.25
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

    def fennick_config(self, what, predicate, timeout=None):
        """The first-generation section of the saved "config" once predicate holds for it."""
        def ready():
            text = read_text(os.path.join(self.data, "config"))
            if text is None or not text.startswith("27\n"):
                return None
            section = json.loads(text[3:]).get("fennick")
            try:
                return section if section is not None and predicate(section) else None
            except KeyError:  # the device's entries are not written yet
                return None
        limits = {} if timeout is None else {"timeout": timeout}
        return wait_for(f"the saved configuration with {what}", ready, **limits)

    def glove(self, section, hand):
        return section["glove_configs"][f"{self.SERIAL}_{hand.upper()}"]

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
        actions = lambda c: self.glove(c, "left")["controller"]["input_builtin"]["actions"]  # noqa: E731
        self.command("fennick_set_button_binding", self.arg(isLeft=True, action="A",
                                                            inputMethods=["ButtonBody", "ButtonBody"]))
        self.fennick_config("A on the body button", lambda c: actions(c)["A"] == {
            "is_enabled": True, "binding": ["ButtonBody"]}, timeout=SAVED_WITHIN)
        self.command("fennick_set_button_binding", self.arg(isLeft=True, action="A", inputMethods=["IndexFinger"]))
        warning = "WARN  tessaron::device::fennick::controller] Failed to set binding: [IndexFinger] can not be assigned for A\n"
        self.program.wait_log(warning)
        self.assertEqual(self.program.log().count(warning), 1)
        self.command("fennick_set_controller_input_enabled", self.arg(isLeft=True, action="B", isEnabled=False))
        self.fennick_config("B switched off", lambda c: actions(c)["B"]["is_enabled"] is False, timeout=SAVED_WITHIN)
        self.assertEqual(actions(self.fennick_config("A kept", lambda c: True))["A"]["binding"], ["ButtonBody"])
        self.command("fennick_reset_button_binding", self.arg(isQuorix=False, isLeft=True))
        section = self.fennick_config("the defaults", lambda c: actions(c)["A"]["binding"] == ["ButtonDistal"],
                                      timeout=SAVED_WITHIN)
        self.assertEqual(len(actions(section)), 13)
        self.assertEqual(actions(section)["B"], {"is_enabled": False, "binding": ["ButtonBottom"]})

    def test_the_joystick_calibration_is_kept_only_once_its_front_point_is_taken(self):
        dongle, states = self.first_gen_road()
        self.connected(states, "left")
        only_left = {"isLeftEnabled": True, "isRightEnabled": False}
        stored = lambda c: self.glove(c, "left")["controller"]["input_builtin"]["joystick"]  # noqa: E731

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
        section = self.fennick_config("the threshold", lambda c: self.glove(c, "left")["controller"]["finger"][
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
        self.fennick_config("haptics off", lambda c: self.glove(c, "left")["haptics"]["is_enabled"] is False)
        seen = len(self.sent(dongle, "FingerHaptics"))
        wait_for("the off frame", lambda: (lambda frames: frames and not any(channels(frames[-1])))(
            self.sent(dongle, "FingerHaptics")[seen:]))


if __name__ == "__main__":
    unittest.main()
