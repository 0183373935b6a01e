"""The world of the device end-to-end tests: the real program without a display, the
simulated dongle (tools/dongle-sim) driven step by step over its control channel, the
bridge's event socket (which counts as the open main window and carries the
device-state server's announcement) and a client of the device-state server that
keeps every state it receives. TESSARON_BINARY names the program, DONGLE_SIM the
simulator."""
import json
import os
import subprocess
import threading
import time
import unittest

from .shell_driver import TIMEOUT, EventSocket, Program, WebSocket, ended_lines, invoke, read_text, remove_home, threads_waiting_in, wait_for  # noqa: F401

BINARY = os.environ.get("TESSARON_BINARY", "")
DONGLE_SIM = os.environ.get("DONGLE_SIM", "")
ANNOUNCEMENT = "device-state-server-connection-event"
NO_DEVICE = '{"device_info":[],"selected_device":null,"selected_device_state":null}'


FIRST_GEN_PID = "0x7B27"  # the first-generation dongle's USB product id
SHEET_PID = "0x5B24"  # the sheet sensor's dongle
TRACKER_PIDS = ["0xFF00", "0xFF01", "0x8045"]  # the tracker kit's ports, which the program leaves alone


def channels(little_side, distal, thumb_side, thumb_cmc):
    """Sixteen raw channels in wire order: each finger's three sensors alike, then the thumb's CMC."""
    return [little_side, distal, thumb_side] * 5 + [thumb_cmc]


STRAIGHT = channels(1000, 1000, 1000, 1000)
OPEN = channels(1400, 1000, 600, 1200)  # spread: the little-side sensors read high, the thumb side low
FIST = channels(3000, 3000, 3000, 2000)
FINGERS_ON_THE_WIRE = ["little", "ring", "middle", "index", "thumb"]


def finger_sensors(raw):
    """The hand state's "finger_sensors" for raw channels in wire order."""
    sensors = {}
    for finger in ["thumb", "index", "middle", "ring", "little"]:
        first = 3 * FINGERS_ON_THE_WIRE.index(finger)
        sensors[finger] = dict(zip(["proximal_little", "distal", "proximal_thumb"],
                                   map(float, raw[first:first + 3])))
    sensors["thumb_cmc"] = float(raw[15])
    return sensors


# The device task filters every channel: after this many frames the filtered frame has
# settled on a held one (the gain settles near 0.62).
SETTLE_FRAMES = 20


class Dongle:
    """One plug of the simulated dongle, listed while its process runs. Steps (see
    tools/dongle-sim/steps.hpp) go over standard input; each is answered once it is done."""

    def __init__(self, ports_file, serial, record_file, args=()):
        self.record_file = record_file
        self.process = subprocess.Popen([DONGLE_SIM, "--ports-file", ports_file, "--serial", serial,
                                         "--record", record_file, "--control", "-", *args],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = self.process.stdout.readline().strip()

    def step(self, **step):
        self.process.stdin.write(json.dumps(step) + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "ok":
            raise AssertionError(f"dongle-sim refused {step}: {answer}")

    def hands(self, hand, **step):
        """One step for "left", "right" or "both"."""
        self.step(hand=hand, **step)

    @staticmethod
    def records_in(record_file):
        """Every request a record file holds: (name, bytes), in arrival order."""
        return [(r["request"], r["bytes"]) for r in map(json.loads, ended_lines(record_file))]

    def records(self):
        return Dongle.records_in(self.record_file)

    def requests(self):
        return [name for name, _ in self.records()]

    def unplug(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                where = threads_waiting_in(self.process.pid)
                self.process.kill()
                self.process.wait()
                raise AssertionError(f"dongle-sim did not end within 10 s of SIGTERM; its threads wait in {where}")
        self.process.stdin.close()
        self.process.stdout.close()



class Events:
    """The bridge's event socket with the main window's key, read on a thread of its own
    so that the bridge never drops it: while it is open the main window counts as open."""

    def __init__(self, bridge):
        self.socket = EventSocket(bridge["port"], bridge["key"])
        self.announcements = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        try:
            while (text := self.socket.next()) is not None:
                if text.startswith('{"event":"' + ANNOUNCEMENT + '"'):
                    with self.lock:
                        self.announcements.append(json.loads(text)["payload"])
        except (OSError, EOFError):
            pass

    def announcement(self):
        """The device-state server's {"port", "key"}, once it has been announced."""
        def newest():
            with self.lock:
                return self.announcements[-1] if self.announcements else None
        return wait_for("the device-state server's announcement", newest)

    def count(self):
        with self.lock:
            return len(self.announcements)

    def close(self):
        self.socket.close()
        self.thread.join(timeout=TIMEOUT)


class DeviceStates:
    """A client of the device-state server that sent the key; a thread of its own keeps
    every message with its arrival time, so the server never waits for this client."""

    def __init__(self, port, key):
        self.socket = WebSocket(port)
        self.socket.send(key)
        self.arrivals = []  # (monotonic time, text)
        self.ended = False
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        try:
            while (text := self.socket.next()) is not None:
                with self.changed:
                    self.arrivals.append((time.monotonic(), text))
                    self.changed.notify_all()
        except (OSError, EOFError):
            pass
        with self.changed:
            self.ended = True
            self.changed.notify_all()

    def wait(self, what, predicate, timeout=TIMEOUT):
        """The first state (parsed) from now on that satisfies predicate."""
        deadline = time.monotonic() + timeout
        with self.changed:
            seen = len(self.arrivals)
        while True:
            with self.changed:
                while len(self.arrivals) == seen and not self.ended:
                    if not self.changed.wait(timeout=max(0.0, deadline - time.monotonic())):
                        raise AssertionError(f"timed out waiting for a state with {what}; {self._last(seen)}")
                if len(self.arrivals) == seen:
                    raise AssertionError(f"the session ended before a state with {what}")
                fresh = self.arrivals[seen:]
                seen = len(self.arrivals)
            for _, text in fresh:
                state = json.loads(text)
                if predicate(state):
                    return state
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for a state with {what}; {self._last(seen)}")

    def _last(self, seen):
        """How many states had arrived and the selected device's part of the last one."""
        with self.changed:
            if not self.arrivals:
                return "no state arrived"
            at, text = self.arrivals[-1]
        last = json.dumps(json.loads(text).get("selected_device_state"))[:3000]
        return f"{seen} states, the last {time.monotonic() - at:.1f} s ago: {last}"

    def states(self, count, predicate=lambda state: True):
        """The next count states that satisfy predicate."""
        found = []

        def enough(state):
            if predicate(state):
                found.append(state)
            return len(found) >= count
        self.wait(f"{count} states", enough)
        return found

    def texts(self):
        with self.changed:
            return [text for _, text in self.arrivals]

    def times(self):
        with self.changed:
            return [at for at, _ in self.arrivals]

    def close(self):
        self.socket.close()
        self.thread.join(timeout=TIMEOUT)


def link_without_ping(device):
    """A hand's link state without its latency, which a ping reply may change between the
    two copies one document is made of."""
    return {key: value for key, value in device.items() if key != "ping"}


def selected(state):
    """The selected second-generation glove's state, or None."""
    return (state.get("selected_device_state") or {}).get("Fennick2")


def selected_first_gen(state):
    """The selected first-generation glove's state, or None."""
    return (state.get("selected_device_state") or {}).get("Fennick")


def selected_sheet(state):
    """The selected sheet sensor's state, or None."""
    return (state.get("selected_device_state") or {}).get("Verlane")


class DeviceRoadTest(unittest.TestCase):
    """A fresh program and data folder per test; dongles, sockets and the program end with it."""
    SERIAL = "SIM-ROAD-1"

    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)
        self.data = os.path.join(self.home, "data")
        self.ports = os.path.join(self.home, "ports.json")
        self.record = os.path.join(self.home, "record.jsonl")
        os.makedirs(self.data, exist_ok=True)
        self.prepare_data()
        self.body_button = {}  # per hand, the last state sync() gave its module's body button
        self.program = Program(BINARY, self.home, env={"TESSARON_SIMULATED_PORTS": self.ports})
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()

    def prepare_data(self):
        """Runs before the program starts: a test may write a configuration here."""

    def call(self, cmd, args=None):
        status, answer = invoke(self.bridge, cmd, args)
        self.assertEqual(status, 200, answer)
        return answer

    def command(self, cmd, args=None):
        """A command that must resolve with null."""
        self.assertEqual(self.call(cmd, args), {"ok": True, "value": None}, cmd)

    def launch(self):
        self.assertEqual(self.call("initialize_finished"), {"ok": True, "value": None})
        self.program.wait_log("INFO  tessaron::device] Launch DeviceManager\n")

    def plug(self, *args, serial=None):
        """A dongle with the test's serial number (its requests in self.record) or another
        one (with a record of its own)."""
        record = self.record if serial is None else os.path.join(self.home, f"record-{serial}.jsonl")
        dongle = Dongle(self.ports, serial or self.SERIAL, record, args)
        self.addCleanup(dongle.unplug)
        return dongle

    def plug_first_gen(self, *args, serial=None):
        """A first-generation dongle: its gloves stream ten raw finger sensors, their built-in
        controller and the wrist, and take the "sensors" and "controller" steps."""
        return self.plug("--pid", FIRST_GEN_PID, *args, serial=serial)

    def plug_sheet(self, *args, serial=None):
        """A sheet sensor's dongle: its sheets stream ten raw sensors alone and take the
        "sensors" and "gyro" steps; it reports 1.2 throughout."""
        return self.plug("--pid", SHEET_PID, *args, serial=serial)

    def open_events(self):
        events = Events(self.bridge)
        self.addCleanup(events.close)
        return events

    def device_states(self, events):
        """A served client of the device-state server."""
        announced = events.announcement()
        states = DeviceStates(announced["port"], announced["key"])
        self.addCleanup(states.close)
        return states

    def glove_road(self, *dongle_args):
        """Launched, one glove dongle plugged and selected, its states streaming."""
        return self._road(selected, *dongle_args)

    def first_gen_road(self, *dongle_args):
        """The same with a first-generation dongle; its states are read with selected_first_gen."""
        return self._road(selected_first_gen, "--pid", FIRST_GEN_PID, *dongle_args)

    def sheet_road(self, *dongle_args):
        """The same with a sheet sensor's dongle; its states are read with selected_sheet."""
        return self._road(selected_sheet, "--pid", SHEET_PID, *dongle_args)

    def _road(self, pick, *dongle_args):
        self.launch()
        dongle = self.plug(*dongle_args)
        states = self.device_states(self.open_events())
        states.wait("the glove selected", lambda s: pick(s) is not None)
        return dongle, states

    def sync(self, dongle, states, hand, **inputs):
        """Sends the hand's module inputs with its body button flipped; returns the first
        state that shows the flip: the program has then taken in all the glove sent before."""
        flip = not self.body_button.get(hand, False)
        self.body_button[hand] = flip
        dongle.hands(hand, action="module", body=flip, **inputs)
        return states.wait(f"the {hand} body button {flip}", lambda s: selected(s) is not None and selected(s)[hand][
            "controller_state"]["input_values_bool"]["body"] == flip)

    def hold(self, dongle, states, hand, raw, frames=SETTLE_FRAMES):
        """The glove holds the raw channels until the program has filtered that many frames
        of them (each flip of the body button comes with at least one more frame)."""
        dongle.hands(hand, action="channels", channels=raw)
        for _ in range(frames):
            state = self.sync(dongle, states, hand)
        self.assertEqual(selected(state)[hand]["finger_sensors"], finger_sensors(raw))
        return state

    def wait_connected(self, states, hand):
        return states.wait(f"the {hand} glove connected",
                           lambda s: selected(s) is not None and selected(s)[hand]["device"]["connection"] == "Connected")

    def calibrate_fingers(self, dongle, states, hand, poses):
        """The finger calibration as the front end walks it: Straight captured from the
        straight pose, then the range over the given poses, then Ended. Returns the
        stored calibration of the hand."""
        self.wait_connected(states, hand)
        self.hold(dongle, states, hand, STRAIGHT)
        enabled = {"isLeftEnabled": hand == "left", "isRightEnabled": hand == "right"}
        self.command("fennick2_calibrate", {"id": self.SERIAL, "phase": "Straight", **enabled})
        self.program.wait_log("] Calibration (Straight) ")
        # The range is taken from the frames after the straight capture: the hand stays
        # straight for a moment there too, as a user's does, before the other poses.
        for raw in [STRAIGHT, *poses]:
            self.hold(dongle, states, hand, raw)
        self.command("fennick2_calibrate", {"id": self.SERIAL, "phase": "Ended", **enabled})
        self.program.wait_log("] Calibration (OpenP) ")
        section = self.saved_config("the calibration", lambda c: self.glove_config(c, hand)["calibration_result"][
            "pose_max"] != [0.0] * 16)
        return self.glove_config(section, hand)["calibration_result"]

    def restart(self):
        """A new program on the same home and data once this one has stopped, its devices
        launched; plugged dongles stay plugged."""
        stale = os.path.join(self.home, "run", "tessaron", "bridge.json")
        if os.path.exists(stale):
            os.remove(stale)  # the next program's bridge is read from its own file
        self.program = Program(BINARY, self.home, env={"TESSARON_SIMULATED_PORTS": self.ports})
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()
        self.launch()

    def saved_config(self, what, predicate, family="fennick2", timeout=TIMEOUT, written_within=None):
        """The family's section of the saved "config" once predicate holds for it (within timeout).
        written_within=(since, seconds): that file was also written at most `seconds` after
        `since` (a time.time()), by its own modification time: a test that a busy machine lets
        read the file late does not count against the program."""
        path = os.path.join(self.data, "config")

        def ready():
            try:
                with open(path) as f:
                    written, text = os.fstat(f.fileno()).st_mtime, f.read()
            except FileNotFoundError:
                return None
            if not text.startswith("27\n"):
                return None
            section = json.loads(text[3:])[family]
            try:
                return (section, written) if predicate(section) else None
            except KeyError:  # the device's entries are not written yet
                return None
        section, written = wait_for(f"the saved configuration with {what}", ready, timeout=timeout)
        if written_within is not None:
            since, seconds = written_within
            self.assertLessEqual(written - since, seconds, f"the saved configuration with {what}: written late")
        return section

    def glove_config(self, section, hand, serial=None):
        return section["glove_configs"][f"{serial or self.SERIAL}_{hand.upper()}"]

