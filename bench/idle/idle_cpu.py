"""Idle cost of the real program: CPU share of one core and wake-ups per second.

Scenarios, each in a fresh home folder of an installed program (not its first launch):
  window    the window shown on the idle home screen under Xvfb (software rendering);
            the program and all its web-view processes are counted
  first-run the same on a first launch, with the first-run dialog open
  headless  no display, inside this D-Bus session; the program alone
  first-gen-card  as window, with a simulated first-generation dongle (tools/dongle-sim,
            named by DONGLE_SIM) plugged and streaming, so its card is on the home screen

Each binary given is measured in every scenario, one after the other, so a build of
the tree before a change and one after it can be compared in the same run:

  bench/idle/run [--seconds 20] [--settle 5] [LABEL=]BINARY ...

CPU share is the processes' user+system time over the wall time; wake-ups are the
voluntary and involuntary context switches of all their threads per second."""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests"))
from support.device_road import FIRST_GEN_PID, Dongle  # noqa: E402
from support.installed_home import INSTALLED_DATA  # noqa: E402
from support.processes import family  # noqa: E402
from support.shell_driver import Display, Program, remove_home, wait_for  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
SERIAL = "SIM-IDLE-1"


class Scenario:
    def __init__(self, shown, first_launch, dongle_args=None):
        self.shown, self.first_launch, self.dongle_args = shown, first_launch, dongle_args


SCENARIOS = {"window": Scenario(True, False), "first-run": Scenario(True, True), "headless": Scenario(False, False),
             "first-gen-card": Scenario(True, False, ("--pid", FIRST_GEN_PID))}


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def switches(pid):
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass  # a thread that ended meanwhile
    return total


def sample(pids):
    ticks, wakeups = {}, {}
    for pid in pids:
        try:
            ticks[pid], wakeups[pid] = cpu_ticks(pid), switches(pid)
        except OSError:
            pass
    return ticks, wakeups


def measure(pids, seconds):
    """CPU share of one core (%) and wake-ups per second of the processes alive throughout."""
    ticks0, wake0 = sample(pids)
    start = time.monotonic()
    time.sleep(seconds)
    ticks1, wake1 = sample(pids)
    wall = time.monotonic() - start
    alive = ticks0.keys() & ticks1.keys()
    cpu = sum(ticks1[p] - ticks0[p] for p in alive) / TICKS / wall * 100
    wakeups = sum(wake1[p] - wake0[p] for p in alive) / wall
    return cpu, wakeups, len(alive)


def prepare_home(first_launch):
    home = Program.prepare_home()
    if not first_launch:
        os.makedirs(os.path.join(home, "data"))
        with open(os.path.join(home, "data", "data"), "w") as f:
            f.write(INSTALLED_DATA)
    return home


def run_scenario(binary, name, seconds, settle):
    scenario = SCENARIOS[name]
    display = Display() if scenario.shown else None
    home = prepare_home(first_launch=scenario.first_launch)
    ports = os.path.join(home, "ports.json")
    # Only a scenario with a dongle lists the simulator's ports instead of the machine's.
    program = Program(binary, home, display, env={"TESSARON_SIMULATED_PORTS": ports} if scenario.dongle_args else None)
    dongle = None
    try:
        program.bridge()
        if display is not None:
            program.wait_log('notify_webview_activated (handle: "[REDACTED]")')
            wait_for("the window shown", lambda: (w := display.main_window()) and display.map_state(w) == "IsViewable")
        if scenario.dongle_args is not None:
            dongle = Dongle(ports, SERIAL, os.path.join(home, "record.jsonl"), scenario.dongle_args)
            program.wait_log(f"Run Fennick | {SERIAL}\n")
        time.sleep(settle)  # start-up work done: what follows is the idle program
        pids = family(program.process.pid) if display is not None else [program.process.pid]
        return measure(pids, seconds)
    finally:
        if dongle is not None:
            dongle.unplug()
        program.stop()
        if display is not None:
            display.close()
        remove_home(home)


def parse_builds(parser):
    """The bench scripts' common last steps: parses the arguments, whose positional ones are
    [LABEL=]BINARY, checks for a D-Bus session, and gives the arguments and (label, path) pairs."""
    parser.add_argument("binaries", nargs="+", metavar="[LABEL=]BINARY")
    args = parser.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("run inside a D-Bus session: dbus-run-session -- python3 " + " ".join(sys.argv))
    builds = [(label or binary, os.path.abspath(binary)) for label, _, binary in (b.rpartition("=") for b in args.binaries)]
    return args, builds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time per scenario")
    parser.add_argument("--settle", type=float, default=5.0, help="time after start-up before measuring")
    parser.add_argument("--scenarios", default="window,first-run,headless",
                        help="some of " + ", ".join(SCENARIOS))
    args, builds = parse_builds(parser)

    print(f"load average {os.getloadavg()[0]:.2f}")
    print(f"{'build':<12} {'scenario':<14} {'CPU % of one core':>18} {'wake-ups/s':>11} {'processes':>9}")
    for label, binary in builds:
        for scenario in args.scenarios.split(","):
            cpu, wakeups, count = run_scenario(binary, scenario, args.seconds, args.settle)
            print(f"{label:<12} {scenario:<14} {cpu:>18.2f} {wakeups:>11.1f} {count:>9}", flush=True)


if __name__ == "__main__":
    main()
