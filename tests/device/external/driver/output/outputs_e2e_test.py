"""The outputs of the real program, without a display, with a simulated second-generation
dongle streaming both hands (tools/dongle-sim) and OSC listeners on loopback: VRChat,
VMC and MotionBuilder packets at about 60 a second with their addresses and types, each
stopping when switched off by command; the product's OSC protocol for a registered
client until it disconnects; haptics requested over OSC reaching the dongle; a taken
receive port leaving only that receiver off; the OSCQuery interface while VRChat OSC is
enabled, and its mDNS advertisement to an avahi-daemon of the test's own.

Each case runs in network and mount namespaces of its own (private_network), so the
program's fixed ports and the mDNS case's avahi-daemon are no one else's.
TESSARON_BINARY names the program, DONGLE_SIM the simulator."""
import json
import os
import re
import shutil
import socket
import subprocess
import time
import unittest
import urllib.request

from support import output_road
from support.output_road import RECEIVE_PORT
from support.private_network import enter_private_network
from support.shell_driver import Program, wait_for

SERIAL = "SIM-OUT-1"
TICK = 1 / 60
QUIET = 12 * TICK  # no message for this long after a last one: the output has stopped

BONES = ["ThumbProximal", "ThumbIntermediate", "ThumbDistal"] + [
    digit + joint for digit in ("Index", "Middle", "Ring", "Little")
    for joint in ("Proximal", "Intermediate", "Distal")] + ["Hand"]


class OutputRoad(output_road.OutputRoad):
    serial = SERIAL

    def assert_switched_off_stops(self, listener, setter, per_tick_address):
        """Switches an output off; messages stop within a tick of the command's answer."""
        self.call(setter, {"isEnabled": False})
        answered = time.time()
        listener.wait_quiet(QUIET)
        # A tick that was sending when the answer came may still finish, and one more may
        # have read the switch just before it changed.
        self.assertLessEqual(len(listener.since(answered, per_tick_address)), 2)

    def oscquery_port(self):
        self.program.wait_log("INFO  tessaron::ipc::osc] Setup FennickOSC\n")
        # The OSCQuery listener is the one TCP socket on every interface (the bridge and
        # the device-state server listen on 127.0.0.1).
        ports = wait_for("the OSCQuery listener", listening_tcp_ports)
        self.assertEqual(len(ports), 1, ports)
        return ports.pop()


class OutputsOff(OutputRoad):
    """VRChat OSC off at launch: the outputs switched on by command after it."""

    def test_each_output_arrives_about_sixty_a_second_and_stops_when_switched_off(self):
        self.assertNotIn("Setup FennickOSC", self.program.log())
        for setter in ("config_set_is_vmc_enabled", "config_set_is_motionbuilder_enabled",
                       "config_set_is_vrc_osc_enabled"):
            self.call(setter, {"isEnabled": True})

        # VRChat: 44 messages a tick, one datagram each.
        starts = self.assert_about_sixty_a_second(self.vrchat, "/avatar/parameters/LHThumb2")
        tick = self.vrchat.messages(since=self.vrchat.received.index(starts[1]))[:44]
        self.assertEqual(len({m.datagram for m in tick}), 44)
        side = [("L", tick[:20]), ("R", tick[20:40])]
        for letter, messages in side:
            names = [m.address.removeprefix("/avatar/parameters/") for m in messages]
            self.assertEqual(names[:3], [f"{letter}HThumb2", f"{letter}HThumb2B", f"{letter}HIndex1"])
            self.assertEqual(names[-1], "Default")
            for message in messages:
                self.assertEqual(message.tags, "T" if message.values[0] is True else
                                 "F" if message.values[0] is False else "f", message.address)
            self.assertEqual(sum(m.tags in "TF" for m in messages), 5)
        self.assertEqual([(m.address, m.tags) for m in tick[40:]],
                         [("/avatar/parameters/FKGestureLeft", "i"), ("/avatar/parameters/FKGestureLeftWeight", "f"),
                          ("/avatar/parameters/FKGestureRight", "i"), ("/avatar/parameters/FKGestureRightWeight", "f")])

        # VMC: one message per datagram, no bundles; a tick is the time, 16 bones a hand and
        # the status: 34 datagrams while the controller inputs do not change.
        times = self.assert_about_sixty_a_second(self.vmc, "/VMC/Ext/T")
        first = self.vmc.received.index(times[1])
        tick = self.vmc.messages(since=first)
        tick = tick[:next(i for i, m in enumerate(tick) if i and m.address == "/VMC/Ext/T")]
        self.assertEqual(tick[0].tags, "f")
        bones = [m for m in tick if m.address == "/VMC/Ext/Bone/Pos"]
        self.assertEqual([m.values[0] for m in bones], [side + bone for side in ("Left", "Right") for bone in BONES])
        self.assertTrue(all(m.tags == "sfffffff" for m in bones))
        self.assertEqual((tick[-1].address, tick[-1].tags, tick[-1].values[2]), ("/VMC/Ext/OK", "iii", 0))
        self.assertEqual([m.address for m in tick if m.address not in ("/VMC/Ext/T", "/VMC/Ext/Bone/Pos", "/VMC/Ext/OK")],
                         [], "the held glove changes no controller input")
        self.assertEqual(len(tick), 34)
        self.assertEqual(len({m.datagram for m in tick}), 34)  # a datagram of its own for each message
        self.assertEqual(self.vmc.bundles, 0)
        self.assertLess(times[-1].values[0] - times[0].values[0], 5.0)  # seconds since start, not epoch minutes

        # MotionBuilder: one message of 133 arguments a tick.
        packets = self.assert_about_sixty_a_second(self.motionbuilder, "/Fennick")
        self.assertEqual(packets[0].tags, "s" + "f" * 128 + "s" + "iii")
        self.assertEqual(packets[0].values[0], SERIAL)

        # A new port takes effect on the next tick.
        moved = self.listener()
        self.call("config_set_motionbuilder_port", {"port": moved.port})
        self.assert_about_sixty_a_second(moved, "/Fennick")

        self.assert_switched_off_stops(self.vmc, "config_set_is_vmc_enabled", "/VMC/Ext/T")
        self.assert_switched_off_stops(moved, "config_set_is_motionbuilder_enabled", "/Fennick")
        # VRChat still sends while the others are off.
        self.assert_about_sixty_a_second(self.vrchat, "/avatar/parameters/RHIndex1", self.vrchat.count())
        self.assert_switched_off_stops(self.vrchat, "config_set_is_vrc_osc_enabled", "/avatar/parameters/Default")
        self.assertNotIn("Failed to send message", self.program.log())

    def test_a_registered_client_receives_the_product_protocol_until_it_disconnects(self):
        client = self.listener()
        client.send(RECEIVE_PORT, "/TN/HC/Connect", client.port)
        self.program.wait_log(f"INFO  tessaron::protocol::hc] TNP client connected (HC): 127.0.0.1:{client.port}\n")
        devices = client.wait_messages("/TN/HC/Device", 61)
        self.assertEqual(devices[-1].tags, "i" + "siisifiifiif")
        self.assertEqual(devices[-1].values[:4], [1, SERIAL, 1, self.family_number])  # version, id, main, family
        shapes = {"/TN/HC/Hand": "isi" + "f" * 20, "/TN/HC/HandQuat": "isi" + "f" * 60,
                  "/TN/HC/Wrist": "isi" + "ffff", "/TN/HC/Controller": "isi" + "i" * 6 + "f" * 7}
        for address, tags in shapes.items():
            hands = client.wait_messages(address, 2)
            self.assertEqual([(m.tags, m.values[:3]) for m in hands], [(tags, [1, SERIAL, 1]), (tags, [1, SERIAL, 0])])
        # A second Connect of the same client registers nothing more.
        client.send(RECEIVE_PORT, "/TN/HC/Connect", client.port)
        # A malformed Connect is dropped and the receiver goes on.
        client.send(RECEIVE_PORT, "/TN/HC/Connect", 1.5)
        client.send(RECEIVE_PORT, "/TN/HC/Disconnect", client.port)
        self.program.wait_log(f"INFO  tessaron::protocol::hc] TNP client disconnected (HC): 127.0.0.1:{client.port}\n")
        self.assertEqual(self.program.log().count("TNP client connected (HC)"), 1)
        # Nothing more is sent to it: none of its messages arrived after the next registration's
        # first one. (By arrival in the kernel: its reader may still be taking what was sent before.)
        other = self.listener()
        other.send(RECEIVE_PORT, "/TN/HC/Connect", other.port)
        first, *_ = other.wait_messages("/TN/HC/Device", 3)
        late = [m.address for m in client.messages() if m.arrival >= first.arrival]
        self.assertEqual(late, [])

    def test_haptics_requested_over_osc_reach_the_dongle(self):
        def body_frames():  # the opcode tells the hand: 0x0F left, 0x10 right
            return [payload[0] for request, payload in self.dongle.records() if request == "BodyHaptics"]
        sender = self.listener()
        sender.send(RECEIVE_PORT, f"/TN/HC/{SERIAL}/Haptics/Body", 1, 0, 160.0, 0.5, 0.1)
        self.assertEqual(set(wait_for("a body haptics frame", body_frames)), {0x10})
        sender.send(RECEIVE_PORT, f"/TN/HC/{SERIAL}/Haptics/Finger", 1, 1, 3, 0, 0, 0, 15)
        wait_for("a finger haptics frame", lambda: "FingerHaptics" in self.dongle.requests())
        # The empty target addresses the main handheld controller.
        before = len(body_frames())
        sender.send(RECEIVE_PORT, "/TN/HC//Haptics/Body", 1, 1, 160.0, 0.5, 0.1)
        self.assertEqual(set(wait_for("the main controller's body haptics", lambda: body_frames()[before:])), {0x0F})


class ReceivePortTaken(OutputRoad):
    """Another program holds UDP port 25790 when ours starts."""
    receive_port_taken = True

    def test_only_that_receiver_stays_off_and_the_outputs_run(self):
        self.program.wait_log("WARN  tessaron::ipc::osc] Failed to create UdpSocket on 0.0.0.0:25790: "
                              "Address already in use; its OSC receiver stays off\n")
        self.call("config_set_is_motionbuilder_enabled", {"isEnabled": True})
        self.motionbuilder.wait_messages("/Fennick", 61)
        log = self.program.log()
        self.assertNotIn("Failed to create UdpSocket for VRC", log)
        self.assertNotIn("Failed to unwrap", log)
        self.assertIsNone(self.program.process.poll())


def listening_tcp_ports(address_hex="00000000"):
    """Ports listened on at one IPv4 address (hex as /proc/net/tcp writes it) in this namespace."""
    ports = set()
    with open("/proc/net/tcp") as f:
        for line in f.readlines()[1:]:
            local, state = line.split()[1], line.split()[3]
            host, port = local.split(":")
            if state == "0A" and host == address_hex:
                ports.add(int(port, 16))
    return ports


def get(port, target, method="GET"):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{target}", method=method)
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


class VrchatOscOn(OutputRoad):
    """VRChat OSC enabled at launch: OSCQuery serves the VRChat receiving socket."""
    vrc_osc_at_launch = True

    def test_oscquery_answers_its_two_documents_and_nothing_else(self):
        port = self.oscquery_port()
        status, body = get(port, "/?HOST_INFO")
        self.assertEqual(status, 200)
        info = json.loads(body)
        self.assertEqual((info["NAME"], info["OSC_IP"], info["OSC_TRANSPORT"]), ("Tessaron", "127.0.0.1", "UDP"))
        status, body = get(port, "/")
        self.assertEqual(status, 200)
        self.assertEqual(json.loads(body)["CONTENTS"]["avatar"]["DESCRIPTION"], "VRChat Avatar Parameters")
        for target in ("/avatar", "/index.html", "/?VALUE", "/../etc/passwd"):
            self.assertEqual(get(port, target)[0], 404, target)
        self.assertEqual(get(port, "/", "POST")[0], 405)
        # The advertised OSC port is the VRChat receiver's: a datagram to it is read (a
        # malformed one is warned about with the receiver's line).
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.sendto(b"not osc", ("127.0.0.1", info["OSC_PORT"]))
        self.program.wait_log("Failed to decode received data (size: 7, addr: 127.0.0.1:")
        # VRChat output is on from the launch's setting.
        self.vrchat.wait_messages("/avatar/parameters/LHIndex1", 61)
        # No avahi-daemon runs here: one warning, and the HTTP interface serves all the same.
        self.assertEqual(self.program.log().count(
            "WARN  tessaron::ipc::osc] Failed to setup OSCQuery server: Daemon not running\n"), 1)


class Avahi:
    """A system bus and an avahi-daemon on loopback only, both the test's own (the
    namespaces give it private folders for their sockets and pid files)."""

    def __init__(self):
        subprocess.run(["dbus-daemon", "--system", "--fork"], check=True)
        self.conf = os.path.join(Program.prepare_home(), "avahi-daemon.conf")
        with open(self.conf, "w") as f:
            f.write("[server]\nallow-interfaces=lo\nuse-ipv6=no\n[wide-area]\nenable-wide-area=no\n"
                    "[publish]\npublish-workstation=no\n")
        subprocess.run(["avahi-daemon", "-D", "--no-rlimits", "-f", self.conf], check=True)
        wait_for("avahi-daemon", lambda: subprocess.run(["avahi-browse", "-tp", "_tessaron-none._tcp"],
                                                        capture_output=True, timeout=10).returncode == 0, timeout=10)

    @staticmethod
    def browse(service_type):
        """(name, port) of every resolved service of the type."""
        lines = subprocess.run(["avahi-browse", "-rtp", service_type], capture_output=True, text=True,
                               timeout=20).stdout.splitlines()

        def unescaped(name):  # avahi-browse writes special characters as \DDD
            return re.sub(r"\\(\d{3})", lambda m: chr(int(m.group(1))), name)
        return {(unescaped(fields[3]), int(fields[8])) for fields in (line.split(";") for line in lines)
                if fields[0] == "=" and len(fields) > 8}

    def stop(self):
        subprocess.run(["avahi-daemon", "-k"], capture_output=True)
        shutil.rmtree(os.path.dirname(self.conf), ignore_errors=True)
        with open("/run/dbus/pid") as f:
            os.kill(int(f.read().strip()), 15)


class VrchatOscOnWithAvahi(OutputRoad):
    """VRChat OSC enabled at launch with an avahi-daemon running."""
    vrc_osc_at_launch = True

    def setUp(self):
        if not shutil.which("avahi-browse") or not shutil.which("avahi-daemon"):
            self.skipTest("avahi-browse or avahi-daemon is not installed")
        self.avahi = Avahi()
        self.addCleanup(self.avahi.stop)
        super().setUp()

    def test_the_service_is_browsable_over_mdns(self):
        port = self.oscquery_port()
        _, body = get(port, "/?HOST_INFO")
        osc_port = json.loads(body)["OSC_PORT"]
        for service_type, wanted in (("_oscjson._tcp", port), ("_osc._udp", osc_port)):
            found = wait_for(f"the {service_type} advertisement", lambda: [
                name for name, advertised in self.avahi.browse(service_type)
                if advertised == wanted])
            self.assertEqual(found, ["Tessaron"])
        self.assertNotIn("Failed to setup OSCQuery server", self.program.log())


if __name__ == "__main__":
    enter_private_network()
    unittest.main()
