"""Cost of the screens that move: the real program with a simulated glove streaming
(tools/dongle-sim, named by DONGLE_SIM; both hands calibrated on the straight pose, as
bench/live-hands does, then following the simulator's pose schedule), CPU share of one core
of the program and of its web-view processes under Xvfb with software rendering.

Scenarios, each in a fresh home folder of an installed program whose glove tutorial is done:
  hand        the window shown on the glove's Hand tab, both live 3D hands moving
  controller  the window shown on the glove's Controller tab
  stick       the same while the user moves both joysticks round and pulls the triggers
  hidden      started with --hidden: the page loaded in a window never shown
  closed      started shown, then the window closed (the program goes on in the tray)

Each binary given is measured in each scenario, the binaries taking turns scenario by
scenario, so a build of the tree before a change and one after it compare in one run:

  bench/screens/run [--seconds 20] [--settle 5] [--shots DIR] [LABEL=]BINARY ...

CPU share is the processes' user+system time over the wall time: "web" is the web process
that runs the page, "other" WebKit's other helpers (its network process), "all" the program
with all of them, the figure a hidden start is compared by with a closed window.
--shots keeps a screenshot of each shown scenario as LABEL-SCENARIO.png."""
import argparse
import math
import os
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "idle"))
from support.shell_driver import Display, Program, invoke, remove_home, wait_for  # noqa: E402
from idle_cpu import TICKS, cpu_ticks, family, parse_builds  # noqa: E402
from support.installed_home import installed_home, tutorial_done_config  # noqa: E402
from support.device_road import Dongle  # noqa: E402  (the simulator named by DONGLE_SIM)

SERIAL = "SIM-BENCH-1"
# Where the side bar's "Controller" tab is in the window (the side bar does not move with
# the window's size).
CONTROLLER_TAB = (60, 196)
SCENARIOS = ("hand", "controller", "stick", "hidden", "closed")


def move_modules(dongle, stop):
    """Until stop is set, the user moves both modules' joysticks round and pulls their
    triggers, a new reading 20 times a second."""
    step = 0
    while not stop.wait(0.05):
        angle = step * 2 * math.pi / 40
        dongle.step(action="module", hand="both", joystick_x=int(128 + 100 * math.cos(angle)),
                    joystick_y=int(128 + 100 * math.sin(angle)), trigger=int(127 + 127 * math.sin(angle)))
        step += 1


def calibrated_and_moving(program, bridge, dongle):
    """Both hands calibrated on the straight pose (as bench/live-hands does), then following
    the pose schedule."""
    dongle.step(action="pose", hand="both", pose="straight")
    args = {"id": SERIAL, "phase": "Straight", "isLeftEnabled": True, "isRightEnabled": True}
    # Asked again until it is done: the command fails until the program has taken the glove
    # in, and a capture asked for before both hands are connected does not complete.
    def calibrated():
        if invoke(bridge, "fennick2_calibrate", args)[1].get("ok"):
            try:
                return wait_for("the capture", lambda: "] Calibration (Straight) " in program.log(), timeout=3)
            except AssertionError:
                pass
        return False
    wait_for("the hands calibrated", calibrated, step=0.2)
    dongle.step(action="pose", hand="both", pose="schedule")


def ticks_of(pids):
    ticks = {}
    for pid in pids:
        try:
            ticks[pid] = cpu_ticks(pid)
        except OSError:
            pass  # ended meanwhile
    return ticks


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def measure(program, seconds):
    """CPU % of one core of the program, of its web process(es) and of its other helper
    processes (WebKit's network process), each counted while alive throughout."""
    pids = family(program)
    before, start = ticks_of(pids), time.monotonic()
    time.sleep(seconds)
    after, wall = ticks_of(pids), time.monotonic() - start
    shares = {"program": 0.0, "web": 0.0, "other": 0.0}
    for pid in before.keys() & after.keys():
        kind = "program" if pid == program else "web" if name_of(pid).startswith("WebKitWebProces") else "other"
        shares[kind] += (after[pid] - before[pid]) / TICKS / wall * 100
    return shares


def run_scenario(binary, config, scenario, seconds, settle, shot):
    display = Display()
    home = installed_home(config)
    ports = os.path.join(home, "ports.json")
    args = ["--hidden"] if scenario == "hidden" else []
    program = Program(binary, home, display, args, env={"TESSARON_SIMULATED_PORTS": ports})
    dongle = moving = None
    stopped = threading.Event()
    try:
        bridge, _ = program.bridge()
        program.wait_log('notify_webview_activated (handle: "[REDACTED]")')
        window = wait_for("the main window", display.main_window)
        if scenario != "hidden":
            wait_for("the window shown", lambda: display.map_state(window) == "IsViewable")
        dongle = Dongle(ports, SERIAL, os.path.join(home, "record.jsonl"))
        calibrated_and_moving(program, bridge, dongle)
        if scenario in ("controller", "stick"):
            display.x("xdotool", "mousemove", "--window", window, *map(str, CONTROLLER_TAB), "click", "1")
        elif scenario == "closed":
            invoke(bridge, "plugin:window|close")
            wait_for("the window closed", lambda: display.main_window() is None)
        elif scenario == "hidden" and display.map_state(window) != "IsUnMapped":
            raise RuntimeError("the hidden start showed its window")
        if scenario == "stick":
            moving = threading.Thread(target=move_modules, args=(dongle, stopped))
            moving.start()
        time.sleep(settle)  # the screen drawn, the device streaming: what follows is steady
        if shot and scenario not in ("hidden", "closed"):
            display.screenshot(shot)
        return measure(program.process.pid, seconds)
    finally:
        stopped.set()
        if moving is not None:
            moving.join()
        if dongle is not None:
            dongle.unplug()
        program.stop()
        display.close()
        remove_home(home)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time per scenario")
    parser.add_argument("--settle", type=float, default=5.0, help="time after the set-up before measuring")
    parser.add_argument("--scenarios", default=",".join(SCENARIOS))
    parser.add_argument("--shots", help="folder for a screenshot of each shown scenario")
    args, builds = parse_builds(parser)
    if not os.environ.get("DONGLE_SIM"):
        sys.exit("DONGLE_SIM names no simulator")
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    configs = {binary: tutorial_done_config(binary) for _, binary in builds}
    print(f"{'build':<12} {'scenario':<11} {'program':>8} {'web':>6} {'other':>6} {'all':>6}  (% of one core)")
    for scenario in args.scenarios.split(","):
        for label, binary in builds:
            shot = os.path.join(args.shots, f"{label}-{scenario}.png") if args.shots else None
            cost = run_scenario(binary, configs[binary], scenario, args.seconds, args.settle, shot)
            print(f"{label:<12} {scenario:<11} {cost['program']:>8.1f} {cost['web']:>6.1f} {cost['other']:>6.1f} "
                  f"{sum(cost.values()):>6.1f}", flush=True)


if __name__ == "__main__":
    main()
