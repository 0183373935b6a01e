"""Start-up timeline of the real program: when, after the process was started, each
milestone was first seen, as the median of several starts.

Scenarios, each in a fresh home folder of an installed program (not its first launch):
  window    under Xvfb: the bridge file written, the page served, the window created,
            and the window viewable (mapped on the screen, after the page asked for it)
  headless  no display, inside this D-Bus session: the bridge file written, the page served

Log lines (without their numbers) are dated by when this script first saw them in the log (it looks every few
milliseconds), so the timeline shows which part of start-up each gap belongs to. Each
binary given is measured in every scenario, one after the other, so that a build before
a change and one after it can be compared in one run:

  bench/startup/run [--starts 7] [LABEL=]BINARY ..."""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "idle"))
from idle_cpu import parse_builds, prepare_home  # noqa: E402
from support.shell_driver import Display, Program, remove_home  # noqa: E402

LOOK = 0.003  # seconds between two looks
TIMEOUT = 30.0


def log_label(line):
    """A log line without its time stamp and numbers, cut short: the same in every start."""
    text = line.split("] ", 1)[-1] if "] " in line else line
    return "log: " + re.sub(r"[0-9]+", "N", text)[:48]


def page_served(url):
    try:
        with urllib.request.urlopen(url, timeout=1.0) as response:
            return response.status == 200
    except OSError:
        return False


def one_start(binary, scenario):
    """{milestone: seconds after the start} of one start."""
    display = Display() if scenario == "window" else None
    home = prepare_home(first_launch=False)
    seen = {}
    bridge_path = os.path.join(home, "run", "tessaron", "bridge.json")
    start = time.monotonic()
    program = Program(binary, home, display)
    try:
        log_path = program.log_path()
        window = None
        while time.monotonic() - start < TIMEOUT:
            now = time.monotonic() - start
            if "bridge file" not in seen and os.path.exists(bridge_path):
                seen["bridge file"] = now
            if "bridge file" in seen and "page served" not in seen:
                with open(bridge_path) as f:
                    text = f.read()
                if text and page_served(json.loads(text)["url"]):
                    seen["page served"] = time.monotonic() - start
            if os.path.exists(log_path):
                with open(log_path, errors="replace") as f:
                    log = f.read()
                for line in log.splitlines():
                    seen.setdefault(log_label(line), now)
            if display is not None:
                window = window or display.main_window()
                if window and "window created" not in seen:
                    seen["window created"] = now
                if window and display.map_state(window) == "IsViewable":
                    seen["window viewable"] = time.monotonic() - start
                    break
            elif "page served" in seen:
                break
            time.sleep(LOOK)
        return seen
    finally:
        program.log_shown = True  # the log is not this script's output
        program.stop()
        if display is not None:
            display.close()
        remove_home(home)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--starts", type=int, default=7, help="starts per scenario; the median is shown")
    parser.add_argument("--scenarios", default="window,headless")
    args, builds = parse_builds(parser)
    print(f"load average {os.getloadavg()[0]:.1f}; milestones in ms after the start, median of {args.starts} "
          "(min-max)")
    for label, binary in builds:
        for scenario in args.scenarios.split(","):
            runs = [one_start(binary, scenario) for _ in range(args.starts)]
            milestones = sorted({m for run in runs for m in run}, key=lambda m: statistics.median(
                run[m] for run in runs if m in run))
            print(f"{label} {scenario}:")
            for milestone in milestones:
                times = [run[milestone] * 1000 for run in runs if milestone in run]
                print(f"  {milestone:<28} {statistics.median(times):7.0f}  ({min(times):.0f}-{max(times):.0f})"
                      + ("" if len(times) == len(runs) else f"  seen in {len(times)} of {len(runs)}"), flush=True)


if __name__ == "__main__":
    main()
