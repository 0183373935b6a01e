"""The outputs' world in the end-to-end tests: the real program without a display, OSC
listeners on loopback for VRChat (its fixed port), VMC and MotionBuilder, configured
before the launch, and one simulated dongle plugged and running. A case runs in network
and mount namespaces of its own (private_network), so the fixed ports are no one else's.
TESSARON_BINARY names the program, DONGLE_SIM the simulator."""
import os
import unittest

from .device_road import Dongle
from .osc_udp import OscListener, rate
from .shell_driver import Program, invoke, remove_home

BINARY = os.environ.get("TESSARON_BINARY", "")
RECEIVE_PORT = 25790
VRCHAT_PORT = 9000


def output_settings(vmc_port, motionbuilder_port):
    """The commands that point VMC and MotionBuilder at listeners on loopback."""
    return (("config_set_vmc_ip", {"ip": "127.0.0.1"}), ("config_set_vmc_port", {"port": vmc_port}),
            ("config_set_motionbuilder_ip", {"ip": "127.0.0.1"}),
            ("config_set_motionbuilder_port", {"port": motionbuilder_port}))


class OutputRoad(unittest.TestCase):
    serial = "SIM-OUT-1"
    # The simulated dongle's family: its simulator arguments, its name in the log lines and
    # its number in "/TN/HC/Device".
    dongle_args = ()
    family = "Fennick2"
    family_number = 2
    vrc_osc_at_launch = False
    receive_port_taken = False

    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)
        self.ports = os.path.join(self.home, "ports.json")
        self.record = os.path.join(self.home, "record.jsonl")
        self.vrchat = self.listener(VRCHAT_PORT)
        self.vmc = self.listener()
        self.motionbuilder = self.listener()
        if self.receive_port_taken:
            self.squatter = self.listener(RECEIVE_PORT)
        self.program = Program(BINARY, self.home, env={"TESSARON_SIMULATED_PORTS": self.ports})
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()
        for cmd, args in (*output_settings(self.vmc.port, self.motionbuilder.port),
                          ("config_set_is_vrc_osc_enabled", {"isEnabled": self.vrc_osc_at_launch})):
            self.call(cmd, args)
        self.call("initialize_finished")
        self.program.wait_log("INFO  tessaron::device] Launch DeviceManager\n")
        self.dongle = Dongle(self.ports, self.serial, self.record, self.dongle_args)
        self.addCleanup(self.dongle.unplug)
        self.program.wait_log(f"INFO  tessaron::device::{self.family.lower()}] Run {self.family} | {self.serial}\n")

    def listener(self, port=0):
        listener = OscListener(port)
        self.addCleanup(listener.close)
        return listener

    def call(self, cmd, args=None):
        status, answer = invoke(self.bridge, cmd, args)
        self.assertEqual(status, 200, answer)
        self.assertTrue(answer["ok"], answer)
        return answer["value"]

    def assert_about_sixty_a_second(self, listener, address, since=0):
        # 61 arrivals of a once-per-tick message span 60 ticks, about one second. Only cases
        # that run alone (tessaron_run_alone) check the rate: beside other tests, and more so
        # in the sanitizer build, it measures the machine; the others wait for arrivals.
        # A stall of the whole machine slows the second it falls in (seen once right after a
        # run of browser walks: two programs, 9 s apart, each at 22 a second over 2.8 s), and
        # the output loop then makes the late ticks up in a burst. So up to six seconds in a row
        # are looked at, which outlasts a stall of 1.5 s and its burst (tried with the program
        # stopped); a program off the rate misses in each.
        windows = []
        for _ in range(6):
            arrivals = listener.wait_messages(address, 61, since)
            if 40 <= rate(arrivals) <= 80:
                return arrivals
            gap = max(b.arrival - a.arrival for a, b in zip(arrivals, arrivals[1:]))
            windows.append(f"{rate(arrivals):.1f}/s (longest gap {gap * 1000:.0f} ms)")
            since = listener.received.index(arrivals[-1]) + 1
        self.fail(f"{address}: {', '.join(windows)}")
