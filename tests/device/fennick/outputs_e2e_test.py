"""The outputs of the real program with a simulated first-generation dongle as the main
glove: the same road as the second generation's (VRChat, VMC and MotionBuilder at about
60 a second, the product protocol's eight hand messages a tick for a registered client,
haptics asked for over OSC reaching the dongle), and the wrist calibration as VMC shows
it, each case in network and mount namespaces of its own."""
import math
import unittest

from device.external.driver.output.outputs_e2e_test import OutputsOff
from support.device_road import FIRST_GEN_PID
from support.private_network import enter_private_network

# A hand held still, turned one radian about the vertical axis.
TURNED = [math.cos(0.5), 0.0, math.sin(0.5), 0.0]
# The phases' numbers in VMC's "OK" message.
WAITING_FOR_CALIBRATING, CALIBRATED = 1, 3


class FirstGenOutputsOff(OutputsOff):
    dongle_args = ("--pid", FIRST_GEN_PID)
    family = "Fennick"
    family_number = 0

    def vmc_after(self, what, since, predicate):
        """The first whole VMC tick received from index since on for which predicate holds:
        its bones by name and its other messages by address, each with its values."""
        found = []

        def ticks():
            tick = None  # none until the tick's first message: one cut off at since is skipped
            for m in self.vmc.messages(since=since):
                if m.address == "/VMC/Ext/T":
                    tick = {}
                if tick is None:
                    continue
                tick[m.values[0] if m.address == "/VMC/Ext/Bone/Pos" else m.address] = m.values
                if m.address == "/VMC/Ext/OK":
                    yield tick

        def holds(_):
            found.extend(tick for tick in ticks() if predicate(tick))
            return found
        self.vmc.wait_for(what, holds)
        return found[0]

    def test_the_wrist_calibration_makes_an_unmoved_hand_straight_and_vmc_shows_its_phase(self):
        self.dongle.hands("both", action="orientation", quaternion=TURNED)
        self.call("config_set_is_vmc_enabled", {"isEnabled": True})
        phase = lambda tick: tick["/VMC/Ext/OK"][1]  # noqa: E731
        wrist = lambda tick, side: tick[f"{side}Hand"][-4:]  # noqa: E731 (x, y, z, w)
        turned = self.vmc_after("the turned wrists", 0, lambda tick: all(
            abs(wrist(tick, side)[3]) < 0.95 for side in ("Left", "Right")))
        self.assertEqual(phase(turned), 0)

        since = self.vmc.count()
        self.call("fennick_set_wrist_calibration_state", {"id": self.serial, "phase": "WaitingForCalibrating"})
        self.vmc_after("the waiting phase", since, lambda tick: phase(tick) == WAITING_FOR_CALIBRATING)
        since = self.vmc.count()
        self.call("fennick_wrist_calibrate", {"id": self.serial})
        # The sample the calibration takes as its reference keeps its turned relative rotation:
        # from the next sample on, the hand that has not moved is measured as not turned.
        straight = lambda tick: all(abs(wrist(tick, side)[3]) > 0.999 for side in ("Left", "Right"))  # noqa: E731
        self.vmc_after("the calibrated phase with straight wrists", since,
                       lambda tick: phase(tick) == CALIBRATED and straight(tick))
        later = self.vmc_after("a later tick", self.vmc.count(), lambda tick: True)
        self.assertEqual(phase(later), CALIBRATED)
        self.assertTrue(straight(later), later)


del OutputsOff  # only the first generation's road runs from here

if __name__ == "__main__":
    enter_private_network()
    unittest.main()
