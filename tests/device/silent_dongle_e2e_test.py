"""A dongle of each hand family that stays plugged in but falls silent, through the real
program without a display: 3 s after the last connection report that showed them its hands
count as gone while the other dongles' hands stay connected, and once it speaks again its
hands connect and stay connected. TESSARON_BINARY names the program, DONGLE_SIM the
simulator."""
import unittest

from support.device_road import FIRST_GEN_PID, SHEET_PID, DeviceRoadTest

# (serial, simulator arguments, family): all three plugged at once.
FAMILIES = [
    ("SIM-QUIET-F2", (), "Fennick2"),
    ("SIM-QUIET-F1", ("--pid", FIRST_GEN_PID), "Fennick"),
    ("SIM-QUIET-SHEET", ("--pid", SHEET_PID), "Verlane"),
]
HANDS = ("left", "right")
# States that follow a return: at sixty a second they span the next connection report
# (one every half second), so a hand that the next time-out tick takes away again shows.
STATES_AFTER_RETURN = 60


def connections(state, serial):
    """The hands' connection of the listed dongle, e.g. ("Connected", "NotConnected"), or None."""
    for info in state["device_info"]:
        if info["id"] == serial:
            summary = next(iter(info["summary"].values()))
            return tuple(summary[hand]["device"]["connection"] for hand in HANDS)
    return None


def all_connected(state, serial):
    return connections(state, serial) == ("Connected", "Connected")


class SilentDongles(DeviceRoadTest):
    def test_each_familys_hands_leave_while_its_dongle_is_silent_and_return_when_it_speaks(self):
        self.launch()
        states = self.device_states(self.open_events())
        dongles = {}
        for serial, args, family in FAMILIES:
            dongles[serial] = self.plug(*args, serial=serial)
            self.program.wait_log(f"INFO  tessaron::device::{family.lower()}] Run {family} | {serial}\n")
        serials = [serial for serial, *_ in FAMILIES]
        states.wait("every hand connected", lambda s: all(all_connected(s, serial) for serial in serials))

        for serial, _, family in FAMILIES:
            with self.subTest(family=family):
                others = [other for other in serials if other != serial]
                dongles[serial].step(action="silent")
                state = states.wait(f"the {family} hands gone", lambda s: connections(s, serial) == (
                    "NotConnected", "NotConnected"), timeout=10)
                for other in others:
                    self.assertTrue(all_connected(state, other), f"{other} while {serial} is silent")
                dongles[serial].step(action="speak")
                states.wait(f"the {family} hands back", lambda s: all_connected(s, serial))
                after = states.states(STATES_AFTER_RETURN)
                self.assertEqual([connections(s, serial) for s in after],
                                 [("Connected", "Connected")] * STATES_AFTER_RETURN, serial)


if __name__ == "__main__":
    unittest.main()
