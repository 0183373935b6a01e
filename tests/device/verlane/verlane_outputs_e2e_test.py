"""The sheet sensor's outputs in the real program, without a display, with the simulated
sheet dongle (tools/dongle-sim --pid 0x5B24) and OSC listeners on loopback: as the main
handheld controller it feeds VRChat alone, a registered client of the product's OSC
protocol gets six hand messages a tick, and haptics asked of it over OSC reach nothing.

Each case runs in network and mount namespaces of its own (private_network), so the
program's fixed ports are no one else's. TESSARON_BINARY names the program, DONGLE_SIM
the simulator."""
import unittest

from support.device_road import SHEET_PID
from support.output_road import RECEIVE_PORT, OutputRoad
from support.private_network import enter_private_network
from support.shell_driver import wait_for

SERIAL = "SIM-SHEET-OUT"
HAND_MESSAGES = ["/TN/HC/Hand", "/TN/HC/HandQuat", "/TN/HC/Controller"]


class SheetOutputs(OutputRoad):
    serial = SERIAL
    dongle_args = ("--pid", SHEET_PID)
    family = "Verlane"
    family_number = 1
    vrc_osc_at_launch = True

    def test_as_the_main_controller_it_feeds_vrchat_alone(self):
        for setter in ("config_set_is_vmc_enabled", "config_set_is_motionbuilder_enabled"):
            self.call(setter, {"isEnabled": True})
        # 61 ticks of VRChat parameters after that: a second in which VMC and MotionBuilder
        # had their ticks too.
        self.vrchat.wait_messages("/avatar/parameters/LHThumb2", 61, since=self.vrchat.count())
        self.assertEqual(self.vmc.count(), 0)
        self.assertEqual(self.motionbuilder.count(), 0)

    def test_a_registered_client_gets_six_hand_messages_a_tick_and_no_wrist(self):
        client = self.listener()
        client.send(RECEIVE_PORT, "/TN/HC/Connect", client.port)
        devices = client.wait_messages("/TN/HC/Device", 61)
        self.assertEqual(devices[-1].values[:4], [1, SERIAL, 1, self.family_number])  # version, id, main, family
        first, last = devices[0].arrival, devices[-1].arrival
        between = [m for m in client.messages() if first < m.arrival < last]
        for address in HAND_MESSAGES:
            hands = [m.values[:3] for m in between if m.address == address]
            self.assertGreaterEqual(len(hands), 2 * 50, address)
            self.assertEqual(hands[:2], [[1, SERIAL, 1], [1, SERIAL, 0]], address)
        self.assertEqual([m for m in client.messages() if m.address == "/TN/HC/Wrist"], [])

    def test_haptics_asked_over_osc_reach_nothing(self):
        sender = self.listener()
        sender.send(RECEIVE_PORT, f"/TN/HC/{SERIAL}/Haptics/Body", 1, 0, 160.0, 0.5, 0.1)
        sender.send(RECEIVE_PORT, f"/TN/HC/{SERIAL}/Haptics/Finger", 1, 1, 3, 0, 0, 0, 15)
        sender.send(RECEIVE_PORT, "/TN/HC//Haptics/Body", 1, 1, 160.0, 0.5, 0.1)
        # The receiver takes one socket's messages in order: once the Connect after them
        # is taken, so were they; a ticker pass after that is flushed after them too.
        sender.send(RECEIVE_PORT, "/TN/HC/Connect", sender.port)
        self.program.wait_log(f"TNP client connected (HC): 127.0.0.1:{sender.port}\n")
        seen = len(self.dongle.records())
        wait_for("a ticker pass", lambda: "SetLedColor" in [name for name, _ in self.dongle.records()[seen:]])
        self.assertEqual([name for name in self.dongle.requests() if "Haptics" in name], [])


if __name__ == "__main__":
    enter_private_network()
    unittest.main()
