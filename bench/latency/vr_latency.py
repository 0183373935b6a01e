"""How long a change of a glove's input takes from the dongle to the VR driver, and the
part of it beyond the waits the program's timers prescribe. The real program runs with
K simulated second-generation dongles (one glove pair each, both hands streaming), the VR
link to a double of the VR driver that names the main device's hands (the first
dongle's), and with --outputs every output of bench/outputs on as well, each sent to a
socket on loopback that nobody reads (a listener thread in this process would delay the
double's arrival stamps). While measuring, the main dongle's left module joystick moves
every 30 to 50 ms (spread at random, so that the changes fall on every phase of the
output grid), round a set of raw values whose readings in the VR records are learned
first: the program maps the raw count through the module's calibration, dead zone and
front.

For each change, on CLOCK_MONOTONIC:
  s   the simulator had written the first stream tick carrying it: its --stream-log
      counts the glove changes each tick carries, so this holds whether that tick was
      written before the step's "ok" or after it
  C   the first 10 ms grid point after s, where every device's cycle runs; or the one
      before s when a record came before the G of the first (column "prior"): a cycle
      runs a little after its grid point, later behind other devices' cycles, and takes
      what was written by then, and a tick's writes may span a grid point
  G   the first 16.666 ms grid point at or after C, where the output loop hands the main
      device's snapshot to the VR sender
  t3  the driver double received the first glove_hand_update of the left hand showing it
It reports the latency t3 - s and the time beyond the timer waits t3 - G (p50, p90, p99
and max in ms), how many changes no record showed ("unseen": a later change overtook
them) and how many records still came before G ("early"), which would mean that the
model of the grids is wrong. The time beyond is the serial reader's delay (a tick written
just before C misses that cycle), the device runtime busy with the devices' cycles and
the outputs when the output tick is due, scheduling, the VR sender's and writer's hand-
offs and the send, and the double's own wake-up. The simulator's stream keeps its phase
to the device grid while it runs, so C - s is much the same for every change of a
scenario: the line shows its median as "phase".

  bench/latency/run [--gloves 1 2 4 8] [--busy 0 ...] [--outputs | --no-outputs]
                    [--seconds 20] [--settle 3] [--rounds 1] [BINARY]

Each number of dongles is measured in turn, for each --busy N: that many processes spin
on the CPU for the measuring time (the load average is read at its end). With more than
one round the whole set is repeated and a summary gives each figure's min-median-max.

DONGLE_SIM names the simulator (bench/latency/run: the release build's).

Runs in network and mount namespaces of its own (as the outputs' end-to-end test), so
the fixed ports are free; needs root or unprivileged user namespaces."""
import argparse
import math
import os
import random
import socket
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "outputs"))
from outputs_cpu import announced, call, link_vr_driver, summary  # noqa: E402
from support.device_road import Dongle  # noqa: E402
from support.osc_udp import decode_packet, encode_message  # noqa: E402
from support.output_road import RECEIVE_PORT, VRCHAT_PORT, output_settings  # noqa: E402
from support.private_network import enter_private_network  # noqa: E402
from support.shell_driver import TIMEOUT, Program, ended_lines, remove_home, wait_for  # noqa: E402
from support.vr_driver_double import VrDriver  # noqa: E402

DEVICE_GRID = 10_000_000  # ns: every device's cycle
OUTPUT_GRID = 16_666_000  # ns: the output loop's tick
# The module's raw joystick x, at rest 146, taken in turn: never the same twice in a row,
# and a record is told apart from one this many changes older.
RAW_X = (30, 60, 90, 120, 170, 200, 230, 255)
FIGURES = ("latency p50", "latency p99", "beyond p50", "beyond p90", "beyond p99", "beyond max")


class Sink:
    """An output's UDP socket on loopback, never read: its kernel buffer keeps what fits and
    drops the rest. A listener thread would share this interpreter with the driver double's
    reader and delay its arrival stamps, as an output tick's datagrams arrive just before
    its VR records."""

    def __init__(self, port=0):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", port))
        self.port = self.sock.getsockname()[1]

    def register(self):
        """Makes this a client of the product's protocol; returns once the program sends it
        the device list."""
        self.sock.sendto(encode_message("/TN/HC/Connect", self.port), ("127.0.0.1", RECEIVE_PORT))
        self.sock.settimeout(TIMEOUT)
        while not any(address == "/TN/HC/Device" for address, _, _ in decode_packet(self.sock.recv(65536))):
            pass

    def drain(self):
        self.sock.setblocking(False)
        try:
            while self.sock.recv(65536):
                pass
        except BlockingIOError:
            pass

    def reached(self):
        """Whether a datagram came since the last drain."""
        try:
            self.sock.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT)
        except BlockingIOError:
            return False
        return True

    def close(self):
        self.sock.close()


def left_hand_index(driver):
    """The device index link_vr_driver gave the main device's left hand."""
    kinds = {announce.serial_number: announce.device_kind for _, announce in driver.arms("device_announce")}
    serials = announced(driver)[:2]
    return 1 + [kinds[serial] for serial in serials].index(driver.pb.Fennick2Left)


def left_readings(driver, hand, since):
    """(arrival, joystick_x) of the left hand's records that arrived after `since`."""
    return [(at, update.controller_input.joystick_x) for at, update in driver.arms("glove_hand_update", since)
            if update.device_index == hand]


def learn_readings(dongle, driver, hand):
    """Each raw x's joystick_x in the VR record. The first waits out the module's start (it
    reads 0 until the program has it on and settled)."""
    readings, shown = {}, 0.0
    for raw in RAW_X:
        since = time.monotonic()
        dongle.hands("left", action="module", joystick_x=raw)
        update = driver.first("glove_hand_update", lambda u: u.device_index == hand and
                              u.controller_input.joystick_x != shown, since)
        readings[raw] = shown = update.controller_input.joystick_x
    if len(set(readings.values())) != len(RAW_X):
        sys.exit(f"the raw joystick values do not read apart in the VR record: {readings}")
    return readings


def stream_ticks(path):
    """(written ns, glove changes carried) of every stream tick the simulator logged; only the
    lines that have ended count."""
    return [tuple(map(int, line.split())) for line in ended_lines(path)]


def changes_so_far(path, after):
    """The glove changes that the first stream tick written after `after` (monotonic s) carries."""
    after_ns = round(after * 1e9)
    return wait_for("a stream tick", lambda: next((n for at, n in stream_ticks(path) if at > after_ns), None))


def move_joystick(dongle, seconds):
    """Moves the left joystick round RAW_X until `seconds` are over; returns (sent, raw) per
    change, sent the monotonic time just before its step went out."""
    changes = []
    due = time.monotonic()
    end = due + seconds
    while due < end:
        time.sleep(max(0.0, due - time.monotonic()))
        raw = RAW_X[len(changes) % len(RAW_X)]
        sent = time.monotonic()
        dongle.hands("left", action="module", joystick_x=raw)
        changes.append((sent, raw))
        due = sent + random.uniform(0.030, 0.050)
    return changes


def first_shown(changes, readings, records):
    """Per change, the arrival of the first left-hand record showing it, or None. A record
    shows the latest change sent before it arrived that reads as it does: within
    len(RAW_X) changes in a row each reading is one change's alone."""
    shown = [None] * len(changes)
    latest = -1
    for at, reading in records:
        while latest + 1 < len(changes) and changes[latest + 1][0] < at:
            latest += 1
        for j in range(latest, max(-1, latest - len(RAW_X)), -1):
            if readings[changes[j][1]] == reading:
                if shown[j] is None:
                    shown[j] = at
                break
    return shown


def output_tick_after(cycle):
    """The first output grid point at or after a device cycle's grid point."""
    return -(-cycle // OUTPUT_GRID) * OUTPUT_GRID


def timeline(changes, readings, records, ticks, before):
    """(s, C, G, t3) in ns per change that a record showed, how many none did and how many
    the cycle of the grid point before s took. Change k is the (before + k + 1)th glove
    change the simulator applied."""
    stream = iter(ticks)
    timed, unseen, prior = [], 0, 0
    for k, ((sent, _), arrival) in enumerate(zip(changes, first_shown(changes, readings, records))):
        s = next(at for at, carried in stream if carried > before + k)
        if s < round(sent * 1e9):
            sys.exit("a stream tick carried a change before its step was sent: the stream log is misread")
        if arrival is None:
            unseen += 1
            continue
        t3 = round(arrival * 1e9)
        c = (s // DEVICE_GRID + 1) * DEVICE_GRID
        # A cycle runs a little after its grid point (later behind other devices' cycles), and
        # a tick's writes may span one: a record before G shows that the cycle of the grid
        # point before s took the change.
        if t3 < output_tick_after(c) and output_tick_after(c - DEVICE_GRID) < output_tick_after(c):
            c -= DEVICE_GRID
            prior += 1
        timed.append((s, c, output_tick_after(c), t3))
    return timed, unseen, prior


def percentile(values, fraction):
    """The nearest-rank percentile."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(fraction * len(ordered)) - 1)]


def figures(timed):
    """The scenario's figures in ms, by FIGURES, and its median phase C - s."""
    latency = [(t3 - s) / 1e6 for s, _, _, t3 in timed]
    beyond = [(t3 - g) / 1e6 for _, _, g, t3 in timed]
    values = (percentile(latency, 0.5), percentile(latency, 0.99), percentile(beyond, 0.5),
              percentile(beyond, 0.9), percentile(beyond, 0.99), max(beyond))
    return dict(zip(FIGURES, values)), statistics.median((c - s) / 1e6 for s, c, _, _ in timed)


def run_scenario(args, gloves, busy):
    """Per change (s, C, G, t3) in ns, the changes no record showed, those the cycle before s
    took, and the load average."""
    listeners = {}
    if args.outputs:
        listeners = {"VRChat": Sink(VRCHAT_PORT), "VMC": Sink(), "MotionBuilder": Sink(), "client": Sink()}
    home = Program.prepare_home()
    ports = os.path.join(home, "ports.json")
    stream_log = os.path.join(home, "stream.log")
    program = Program(os.path.abspath(args.binary), home, env={"TESSARON_SIMULATED_PORTS": ports})
    dongles, spinners = [], []
    driver = None
    try:
        bridge, _ = program.bridge()
        settings = output_settings(listeners["VMC"].port, listeners["MotionBuilder"].port) if args.outputs else ()
        for cmd, value in (*settings, ("config_set_is_vmc_enabled", {"isEnabled": args.outputs}),
                           ("config_set_is_motionbuilder_enabled", {"isEnabled": args.outputs}),
                           ("config_set_is_vrc_osc_enabled", {"isEnabled": args.outputs}),
                           ("initialize_finished", None)):
            call(bridge, cmd, value)
        program.wait_log("INFO  tessaron::device] Launch DeviceManager\n")
        for number in range(1, gloves + 1):
            serial = f"SIM-LAT-{number}"
            logged = ("--stream-log", stream_log) if number == 1 else ()
            dongles.append(Dongle(ports, serial, os.path.join(home, f"{serial}.jsonl"), logged))
            # One at a time, so the first is the main device.
            program.wait_log(f"INFO  tessaron::device::fennick2] Run Fennick2 | {serial}\n")
        if args.outputs:
            listeners["client"].register()
        driver = VrDriver(os.path.join(home, "run"))
        link_vr_driver(driver)
        hand = left_hand_index(driver)
        main = dongles[0]
        readings = learn_readings(main, driver, hand)
        time.sleep(args.settle)  # everything running: what follows is the steady state

        before = changes_so_far(stream_log, time.monotonic())
        for listener in listeners.values():
            listener.drain()
        spinners = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(busy)]
        changes = move_joystick(main, args.seconds)
        load = os.getloadavg()[0]
        for spinner in spinners:
            spinner.kill()
            spinner.wait()
        spinners = []
        silent = [name for name, listener in listeners.items() if not listener.reached()]
        if silent:
            sys.exit(f"no output reached {', '.join(silent)} while measuring")
        # The last value stays: once a record shows it, every change has had its chance.
        last_sent, last_raw = changes[-1]
        driver.first("glove_hand_update", lambda u: u.device_index == hand and
                     u.controller_input.joystick_x == readings[last_raw], last_sent)
        wait_for("the last change's stream tick", lambda: stream_ticks(stream_log)[-1][1] >= before + len(changes))
        records = left_readings(driver, hand, changes[0][0])
        return (*timeline(changes, readings, records, stream_ticks(stream_log), before), load)
    finally:
        for spinner in spinners:
            spinner.kill()
            spinner.wait()
        if driver:
            driver.close()
        for dongle in dongles:
            dongle.unplug()
        program.stop()
        for listener in listeners.values():
            listener.close()
        remove_home(home)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--gloves", type=int, nargs="+", default=[1, 2, 4, 8],
                        help="second-generation dongles, the first the main device; several are measured in turn")
    parser.add_argument("--busy", type=int, nargs="+", default=[0],
                        help="processes spinning on the CPU while measuring; several are measured in turn")
    parser.add_argument("--outputs", action=argparse.BooleanOptionalAction, default=True,
                        help="every output on besides the VR link")
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time per scenario")
    parser.add_argument("--settle", type=float, default=3.0, help="time with everything running before measuring")
    parser.add_argument("--rounds", type=int, default=1, help="rounds of the whole set")
    parser.add_argument("binary", nargs="?", default="build/release/src/main/tessaron")
    args = parser.parse_args()
    enter_private_network()

    results = {}  # (gloves, busy) -> {figure: [values]}
    for round_number in range(1, args.rounds + 1):
        print(f"round {round_number}: {args.binary}, outputs {'on' if args.outputs else 'off'}, "
              f"{args.seconds:.0f} s each; load average {os.getloadavg()[0]:.2f}")
        print(f"{'gloves':>6} {'busy':>4} {'load':>5} {'changes':>7} {'unseen':>6} {'prior':>5} {'early':>5} "
              f"{'phase':>5}   latency p50 p99 (ms)   beyond the timers p50 p90 p99 max (ms)")
        for busy in args.busy:
            for gloves in args.gloves:
                timed, unseen, prior, load = run_scenario(args, gloves, busy)
                early = sum(1 for _, _, g, t3 in timed if t3 < g)
                values, phase = figures(timed)
                latency = " ".join(f"{values[name]:5.1f}" for name in FIGURES[:2])
                beyond = " ".join(f"{values[name]:5.1f}" for name in FIGURES[2:])
                print(f"{gloves:>6} {busy:>4} {load:>5.2f} {len(timed):>7} {unseen:>6} {prior:>5} {early:>5} "
                      f"{phase:>5.1f}   {latency}            {beyond}", flush=True)
                figures_of = results.setdefault((gloves, busy), {})
                for name, value in values.items():
                    figures_of.setdefault(name, []).append(value)
    if args.rounds > 1:
        print(f"min-median-max over {args.rounds} rounds (ms); load average now {os.getloadavg()[0]:.2f}")
        for (gloves, busy), figures_of in results.items():
            print(f"{gloves} gloves, busy {busy}: " + "; ".join(f"{name} {summary(v)}" for name, v in figures_of.items()))


if __name__ == "__main__":
    main()
