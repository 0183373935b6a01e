"""The real program, without a display, traced for every connect and datagram it makes
through a start, a setting saved and a quit: it reaches nothing but loopback, looks no
host up, and leaves no file outside its own folders (the packaged inference runtime
would otherwise start its network telemetry, with a device id under ~/.cache and logs
in the temporary folder). It does so too with a simulated first-generation glove
plugged, whose finger models run through the other inference library.

As root the test runs itself in a network namespace of its own with only loopback up,
so even a program that regressed sends nothing off the machine.
TESSARON_BINARY names the program."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from support.device_road import FIRST_GEN_PID, Dongle
from support.shell_driver import Program, invoke, read_text, remove_home, wait_for

BINARY = os.environ["TESSARON_BINARY"]
IN_NAMESPACE = "TESSARON_TEST_NETNS"

# strace lines of the calls that can reach a peer: connect, sendto and sendmsg.
CALL = re.compile(r"^\d+\s+(connect|sendto|sendmsg)\((.*)$")
INET = re.compile(r'sin6?_port=htons\((\d+)\).*?(?:inet_addr\("([^"]+)"\)|inet_pton\(AF_INET6, "([^"]+)")')
UNIX_PATH = re.compile(r'sun_path=@?"([^"]+)"')
# Sockets through which the C library resolves names without a datagram of its own.
RESOLVER_SOCKETS = ("nscd", "io.systemd.Resolve", "resolve")


def reached_outside(line):
    """What a traced call reached that it should not have, or None."""
    call = CALL.match(line)
    if call is None:
        return None
    arguments = call.group(2)
    if "AF_INET" in arguments:
        found = INET.search(arguments)
        if found is None:
            return f"an address the test cannot read: {line.strip()}"
        port = int(found.group(1))
        address = found.group(2) or found.group(3)
        loopback = address.startswith("127.") or address == "::1"
        if not loopback or port == 53:
            return f"{call.group(1)} to {address}:{port}"
    elif "AF_UNIX" in arguments:
        path = UNIX_PATH.search(arguments)
        if path is not None and any(name in path.group(1) for name in RESOLVER_SOCKETS):
            return f"a name look-up through {path.group(1)}"
    return None


class NoTelemetry(unittest.TestCase):
    plugged = False  # a first-generation glove plugged once the devices are launched

    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)
        self.tmp = os.path.join(self.home, "tmp")
        os.makedirs(self.tmp)
        self.trace = os.path.join(self.tmp, "..", "connects.trace")

    def plug_glove(self, program, bridge):
        """The devices launched and a first-generation glove set up and saved."""
        self.assertEqual(invoke(bridge, "initialize_finished"), (200, {"ok": True, "value": None}))
        program.wait_log("INFO  tessaron::device] Launch DeviceManager\n")
        dongle = Dongle(self.ports, "SIM-TRACE-1", os.path.join(self.simulator, "record.jsonl"), ("--pid", FIRST_GEN_PID))
        self.addCleanup(dongle.unplug)
        program.wait_log("INFO  tessaron::device::fennick] Run Fennick | SIM-TRACE-1\n")
        wait_for("the glove's saved entry",
                 lambda: "SIM-TRACE-1_LEFT" in (read_text(os.path.join(self.home, "data", "config")) or ""))

    def test_only_loopback_and_only_own_folders(self):
        # The simulator's files lie outside the program's home, which must hold only its own.
        self.simulator = tempfile.mkdtemp(prefix="tessaron-sim-")
        self.addCleanup(shutil.rmtree, self.simulator)
        self.ports = os.path.join(self.simulator, "ports.json")
        env = {"TMPDIR": self.tmp, "TESSARON_SIMULATED_PORTS": self.ports} if self.plugged else {"TMPDIR": self.tmp}
        program = Program("strace", self.home,
                          args=("-f", "-qq", "-e", "trace=connect,sendto,sendmsg", "-o", self.trace, BINARY), env=env)
        self.addCleanup(program.stop)
        bridge, _ = program.bridge()
        if self.plugged:
            self.plug_glove(program, bridge)
        status, answer = invoke(bridge, "config_set_vmc_port", {"port": 40125})
        self.assertEqual((status, answer), (200, {"ok": True, "value": None}))
        wait_for("the saved setting",
                 lambda: "40125" in (read_text(os.path.join(self.home, "data", "config")) or ""))
        try:
            invoke(bridge, "quit")
        except OSError:  # the answer may not get out before the process ends
            pass
        self.assertEqual(program.wait_exit(), 0)  # strace ends with the program's status

        with open(self.trace) as f:
            outside = [what for what in map(reached_outside, f) if what is not None]
        self.assertEqual(outside, [])
        own = {"data", "run", "tmp", "connects.trace"}
        self.assertEqual(sorted(set(os.listdir(self.home)) - own), [])  # no ~/.cache, ~/.config
        self.assertEqual(os.listdir(self.tmp), [])  # no runtime logs or session files

    def test_the_trace_reader_sees_what_it_must(self):
        cases = [
            ('7 connect(5, {sa_family=AF_INET, sin_port=htons(53), sin_addr=inet_addr("10.1.2.3")}, 16) = 0',
             "connect to 10.1.2.3:53"),
            ('7 sendto(5, "x", 1, 0, {sa_family=AF_INET, sin_port=htons(53), sin_addr=inet_addr("127.0.0.53")}, 16) = 1',
             "sendto to 127.0.0.53:53"),
            ('7 connect(5, {sa_family=AF_INET6, sin6_port=htons(443), sin6_flowinfo=htonl(0), '
             'inet_pton(AF_INET6, "2001:db8::1", &sin6_addr), sin6_scope_id=0}, 28) = -1',
             "connect to 2001:db8::1:443"),
            ('7 connect(5, {sa_family=AF_UNIX, sun_path="/var/run/nscd/socket"}, 110) = -1',
             "a name look-up through /var/run/nscd/socket"),
            ('7 connect(5, {sa_family=AF_INET, sin_port=htons(9000), sin_addr=inet_addr("127.0.0.1")}, 16) = 0', None),
            ('7 connect(5, {sa_family=AF_UNIX, sun_path="/tmp/run/tessaron/instance.sock"}, 110) = 0', None),
            ('7 write(2, "connect", 7) = 7', None),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                self.assertEqual(reached_outside(line), expected)


class NoTelemetryWithAFirstGenerationGlove(NoTelemetry):
    plugged = True


def in_own_network_namespace():
    """Re-runs this file inside a fresh network namespace when that can be had."""
    if os.environ.get(IN_NAMESPACE) or os.geteuid() != 0 or shutil.which("unshare") is None \
            or shutil.which("ip") is None:
        return None
    script = 'ip link set lo up && exec "$0" "$@"'
    command = ["unshare", "--net", "sh", "-c", script, sys.executable, *sys.argv]
    return subprocess.run(command, env={**os.environ, IN_NAMESPACE: "1"}).returncode


if __name__ == "__main__":
    status = in_own_network_namespace()
    if status is not None:
        sys.exit(status)
    unittest.main()
