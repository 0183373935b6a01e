"""Start-up timeline of the real program: when, after the process was started, each
milestone was first seen, as the median of several starts.

Scenarios, each in a home folder of an installed program (not its first launch):
  window     under Xvfb, a fresh home folder: the bridge file written, the page served, the
             window created, and the window viewable (mapped on the screen, after the page
             asked for it)
  returning  the same in the home folder of the starts before it (the web view's caches
             and the settings are there): one start fills it, the starts after it count
  headless   no display, a fresh home folder, inside this D-Bus session: the bridge file
             written, the page served

Log lines (without their numbers) are dated by when this script first saw them in the log (it looks every few
milliseconds), so the timeline shows which part of start-up each gap belongs to. The
binaries given take turns, one start each, in every scenario, so that a build before a
change and one after it are compared in one run under the same load; a summary of the
milestones the goals name ends the output:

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


SUMMARY = (("window", "window viewable"), ("returning", "window viewable"), ("headless", "bridge file"),
           ("headless", "page served"))


def one_start(binary, scenario, home=None):
    """{milestone: seconds after the start} of one start; in `home` if given (it is kept)."""
    display = None if scenario == "headless" else Display()
    kept = home is not None
    home = home or prepare_home(first_launch=False)
    seen = {}
    bridge_path = os.path.join(home, "run", "tessaron", "bridge.json")
    # A returning start finds the files of the one before it: the bridge file of an ended run
    # is gone with the session's run-time folder, and its log counts only once it was rotated.
    if os.path.exists(bridge_path):
        os.remove(bridge_path)
    log_path = os.path.join(home, "data", "log", "app.log")
    old_log = os.stat(log_path).st_ino if os.path.exists(log_path) else None
    start = time.monotonic()
    program = Program(binary, home, display)
    try:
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
            if os.path.exists(log_path) and os.stat(log_path).st_ino != old_log:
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
        if not kept:
            remove_home(home)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--starts", type=int, default=7, help="starts per scenario; the median is shown")
    parser.add_argument("--scenarios", default="window,returning,headless")
    args, builds = parse_builds(parser)
    scenarios = args.scenarios.split(",")
    loads = [os.getloadavg()[0]]
    print(f"load average {loads[0]:.1f}; milestones in ms after the start, median of {args.starts} "
          "(min-max)")
    summary = {}
    for scenario in scenarios:
        homes = {}
        if scenario == "returning":
            for label, binary in builds:
                homes[label] = prepare_home(first_launch=False)
                one_start(binary, scenario, homes[label])
        runs = {label: [] for label, _ in builds}
        try:
            for _ in range(args.starts):
                for label, binary in builds:
                    runs[label].append(one_start(binary, scenario, homes.get(label)))
        finally:
            for home in homes.values():
                remove_home(home)
        loads.append(os.getloadavg()[0])
        for label, _ in builds:
            print(f"{label} {scenario}:")
            for milestone, times in timeline(runs[label]):
                summary[label, scenario, milestone] = times
                print(f"  {milestone:<28} {spread(times)}"
                      + ("" if len(times) == len(runs[label]) else f"  seen in {len(times)} of {len(runs[label])}"),
                      flush=True)
    print(f"summary (load average {min(loads):.1f}-{max(loads):.1f} over the run):")
    for scenario, milestone in SUMMARY:
        if scenario in scenarios:
            print(f"  {scenario + ' ' + milestone:<28}" + "".join(
                f"  {label}: {spread(summary[label, scenario, milestone])}" for label, _ in builds
                if (label, scenario, milestone) in summary))


def timeline(runs):
    """(milestone, times in ms) in the order of their medians."""
    milestones = sorted({m for run in runs for m in run},
                        key=lambda m: statistics.median(run[m] for run in runs if m in run))
    return [(m, [run[m] * 1000 for run in runs if m in run]) for m in milestones]


def spread(times):
    return f"{statistics.median(times):7.0f}  ({min(times):.0f}-{max(times):.0f})"


if __name__ == "__main__":
    main()
