"""The sheet sensor's outputs in the real program, without a display, with the simulated
sheet dongle (tools/dongle-sim --pid 0x5B24) and OSC listeners on loopback: as the main
handheld controller it feeds VRChat alone, a registered client of the product's OSC
protocol gets six hand messages a tick, and haptics asked of it over OSC reach nothing.

Each case runs in network and mount namespaces of its own (private_network), so the
program's fixed ports are no one else's. TESSARON_BINARY names the program, DONGLE_SIM
the simulator."""
import os
import unittest

from support.device_road import SHEET_PID, Dongle
from support.osc_udp import OscListener, rate
from support.private_network import enter_private_network
from support.shell_driver import Program, invoke, remove_home, wait_for

BINARY = os.environ.get("TESSARON_BINARY", "")
SERIAL = "SIM-SHEET-OUT"
RECEIVE_PORT = 25790
VRCHAT_PORT = 9000
HAND_MESSAGES = ["/TN/HC/Hand", "/TN/HC/HandQuat", "/TN/HC/Controller"]


class SheetOutputs(unittest.TestCase):
    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)
        ports = os.path.join(self.home, "ports.json")
        self.vrchat = self.listener(VRCHAT_PORT)
        self.vmc = self.listener()
        self.motionbuilder = self.listener()
        self.program = Program(BINARY, self.home, env={"TESSARON_SIMULATED_PORTS": ports})
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()
        for cmd, args in (("config_set_vmc_ip", {"ip": "127.0.0.1"}), ("config_set_vmc_port", {"port": self.vmc.port}),
                          ("config_set_motionbuilder_ip", {"ip": "127.0.0.1"}),
                          ("config_set_motionbuilder_port", {"port": self.motionbuilder.port}),
                          ("config_set_is_vmc_enabled", {"isEnabled": True}),
                          ("config_set_is_motionbuilder_enabled", {"isEnabled": True}),
                          ("config_set_is_vrc_osc_enabled", {"isEnabled": True})):
            self.call(cmd, args)
        self.call("initialize_finished")
        self.program.wait_log("INFO  tessaron::device] Launch DeviceManager\n")
        self.dongle = Dongle(ports, SERIAL, os.path.join(self.home, "record.jsonl"), ("--pid", SHEET_PID))
        self.addCleanup(self.dongle.unplug)
        self.program.wait_log(f"INFO  tessaron::device::verlane] Run Verlane | {SERIAL}\n")

    def listener(self, port=0):
        listener = OscListener(port)
        self.addCleanup(listener.close)
        return listener

    def call(self, cmd, args=None):
        status, answer = invoke(self.bridge, cmd, args)
        self.assertEqual(status, 200, answer)
        self.assertTrue(answer["ok"], answer)
        return answer["value"]

    def test_as_the_main_controller_it_feeds_vrchat_alone(self):
        # 61 ticks of VRChat parameters: a second in which VMC and MotionBuilder had their ticks too.
        arrivals = self.vrchat.wait_messages("/avatar/parameters/LHThumb2", 61)
        self.assertTrue(40 <= rate(arrivals) <= 80, f"{rate(arrivals):.1f}/s")
        self.assertEqual(self.vmc.count(), 0)
        self.assertEqual(self.motionbuilder.count(), 0)

    def test_a_registered_client_gets_six_hand_messages_a_tick_and_no_wrist(self):
        client = self.listener()
        client.send(RECEIVE_PORT, "/TN/HC/Connect", client.port)
        devices = client.wait_messages("/TN/HC/Device", 61)
        self.assertEqual(devices[-1].values[:4], [1, SERIAL, 1, 1])  # version, id, main, Verlane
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
