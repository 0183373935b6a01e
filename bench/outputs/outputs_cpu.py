"""What the outputs cost in the real program: simulated dongles streaming both hands (two
second-generation gloves, or as many as --gloves says; with --family first two
first-generation ones, with --family sheet two of the sheet sensor's, with --family mix
one dongle of each family instead), every output on (VRChat, VMC, MotionBuilder and one
registered client of the product's protocol), each sent to a listener on loopback, and the
VR link to a double of the VR driver that names the main device's hands. Reports the
program's CPU share of one core, its wake-ups and its resident memory over the measuring
time, and the messages and datagrams per second each listener received in it (and the VR
records the driver read); first the same with every output off (no client, no driver), so
the difference is what the outputs cost.

With the outputs on it also prints the ratio to the floor of the prescribed work: the
family's paced model steps a second (200 for each second-generation glove), the datagrams
a second the listeners received and the VR records a second, each at its unit cost as the
Google Benchmarks beside the program measure it (a paced step: bench_zephra's
FourHandsEveryTick over four; a datagram: bench_output_tick's SendOneDatagram; a VR record:
bench_vr_hand_update's FillEncodeAndSendHandUpdate; CPU time each). A paced step costs
twice as much on a core that has slept as on a busy one, and how often the cores sleep
changes with the machine's load, so the unit costs are measured again at the start of
every round and each round's ratio takes its own.

With several --gloves counts the summary also gives what each glove beyond the fewest
adds: its CPU share, the floor of the work it adds (its model steps and the datagrams the
listeners received beyond the fewest's, at the round's unit costs), the ratio between the
two, and its memory.

  bench/outputs/run [--seconds 20] [--settle 3] [--rounds 1] [--family glove|first|sheet|mix ...]
                    [--gloves 2 ...] [BINARY ...]

With several families each is measured in turn, in the same run; with several binaries
(say the program before and after a change) they take turns in each round, and with more
than one round a summary gives each figure's min-median-max per binary.

DONGLE_SIM names the simulator (bench/outputs/run: the release build's).

Runs in network and mount namespaces of its own (as the outputs' end-to-end test), so
the fixed ports are free; needs root or unprivileged user namespaces."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests"))
sys.path.insert(0, os.path.join(HERE, "..", "idle"))
from idle_cpu import TICKS, cpu_ticks, switches  # noqa: E402
from support.device_road import FIRST_GEN_PID, SHEET_PID, Dongle  # noqa: E402
from support.osc_udp import OscListener  # noqa: E402
from support.output_road import output_settings  # noqa: E402
from support.private_network import enter_private_network  # noqa: E402
from support.shell_driver import Program, invoke, remove_home  # noqa: E402
from support.vr_driver_double import VrDriver  # noqa: E402

# A dongle's kind: the simulator's arguments and the family's name in its "Run" line.
SECOND_GEN, FIRST_GEN = ((), "Fennick2"), (("--pid", FIRST_GEN_PID), "Fennick")
SHEET = (("--pid", SHEET_PID), "Verlane")
# Per choice, the dongles' kinds in plug order; "glove" has as many as --gloves says.
FAMILIES = {"glove": None, "first": (FIRST_GEN, FIRST_GEN), "sheet": (SHEET, SHEET),
            "mix": (SECOND_GEN, FIRST_GEN, SHEET)}
# Each second-generation glove runs a model per hand every 10 ms.
MODEL_STEPS_PER_GLOVE = 200
# The unit costs of the floor: (benchmark binary under the build folder, benchmark, how
# many units one iteration does).
UNITS = {"model step": ("bench/device/zephra/bench_zephra", "BM_FourHandsEveryTick", 4),
         "datagram": ("bench/outputs/bench_output_tick", "BM_SendOneDatagram", 1),
         "VR record": ("bench/vr_link/bench_vr_hand_update", "BM_FillEncodeAndSendHandUpdate", 1)}
DESCRIPTIONS = {"first": "two first-generation dongles", "sheet": "two sheet dongles",
                "mix": "one dongle of each family (second generation, first generation, sheet)"}


def kinds(family, gloves):
    """The scenario's dongles' kinds in plug order."""
    return FAMILIES[family] or (SECOND_GEN,) * gloves


def describe(family, gloves):
    return DESCRIPTIONS.get(family) or f"{gloves} second-generation dongle{'s' if gloves > 1 else ''}"


def model_steps(family, gloves):
    """Paced model steps a second."""
    return MODEL_STEPS_PER_GLOVE * sum(kind == SECOND_GEN for kind in kinds(family, gloves))


def resident_kib(pid):
    """The process's resident memory (VmRSS), KiB."""
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def call(bridge, cmd, args=None):
    status, answer = invoke(bridge, cmd, args)
    if status != 200 or not answer["ok"]:
        sys.exit(f"{cmd}: {status} {answer}")


def in_window(listener, start, end):
    """Messages and datagrams that arrived in [start, end)."""
    messages = [m for m in listener.messages() if start <= m.arrival < end]
    return len(messages), len({m.datagram for m in messages})


def unit_costs(build):
    """Microseconds of CPU time per unit of the floor's work, measured here and now."""
    costs = {}
    for unit, (binary, name, per_iteration) in UNITS.items():
        out = subprocess.run([os.path.join(build, binary), f"--benchmark_filter=^{name}(/|$)", "--benchmark_format=json"],
                             check=True, capture_output=True, text=True).stdout
        result, = json.loads(out)["benchmarks"]
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[result["time_unit"]]
        costs[unit] = result["cpu_time"] * scale / per_iteration
    return costs


def floor_share(costs, steps, datagrams, vr_records):
    """The floor's share of one core (%) for these rates a second."""
    return (steps * costs["model step"] + datagrams * costs["datagram"] + vr_records * costs["VR record"]) / 1e4


def announced(driver):
    """The serials announced to the driver, first announcement first."""
    serials = []
    for _, announce in driver.arms("device_announce"):
        if announce.serial_number not in serials:
            serials.append(announce.serial_number)
    return serials


def link_vr_driver(driver):
    """Names the two hands of the main device as the driver does (indices 1 and 2) and
    waits for their updates."""
    driver.wait("the main device's hands announced", lambda: len(announced(driver)) >= 2)
    for idx, serial in enumerate(announced(driver)[:2], start=1):
        driver.send(idx, device_serial=serial)
    driver.wait("hand updates", lambda: len(driver.arms("glove_hand_update")) > 0)


def run_scenario(args, binary, family, gloves, outputs_on):
    """CPU share (%), wake-ups per second, resident memory (MiB) at the end, per-listener
    (messages/s, datagrams/s) and VR records/s."""
    listeners = {"VRChat": OscListener(9000), "VMC": OscListener(), "MotionBuilder": OscListener(),
                 "client": OscListener()}
    home = Program.prepare_home()
    ports = os.path.join(home, "ports.json")
    program = Program(os.path.abspath(binary), home, env={"TESSARON_SIMULATED_PORTS": ports})
    dongles = []
    driver = None
    try:
        bridge, _ = program.bridge()
        for cmd, value in (*output_settings(listeners["VMC"].port, listeners["MotionBuilder"].port),
                           ("config_set_is_vmc_enabled", {"isEnabled": outputs_on}),
                           ("config_set_is_motionbuilder_enabled", {"isEnabled": outputs_on}),
                           ("config_set_is_vrc_osc_enabled", {"isEnabled": outputs_on}),
                           ("initialize_finished", None)):
            call(bridge, cmd, value)
        program.wait_log("INFO  tessaron::device] Launch DeviceManager\n")
        for number, (dongle_args, name) in enumerate(kinds(family, gloves), start=1):
            serial = f"SIM-BENCH-{number}"
            dongles.append(Dongle(ports, serial, os.path.join(home, f"{serial}.jsonl"), dongle_args))
            program.wait_log(f"INFO  tessaron::device::{name.lower()}] Run {name} | {serial}\n")
        if outputs_on:
            client = listeners["client"]
            client.send(25790, "/TN/HC/Connect", client.port)
            client.wait_messages("/TN/HC/Device", 1)
            driver = VrDriver(os.path.join(home, "run"))
            link_vr_driver(driver)
        time.sleep(args.settle)  # everything running: what follows is the steady cost

        pid = program.process.pid
        ticks0, wake0, start = cpu_ticks(pid), switches(pid), time.time()  # the listeners' clock
        vr_start = time.monotonic()  # the driver's clock
        time.sleep(args.seconds)
        ticks1, wake1, end = cpu_ticks(pid), switches(pid), time.time()
        vr_end = time.monotonic()
        memory = resident_kib(pid) / 1024
        wall = end - start
        rates = {name: tuple(n / wall for n in in_window(listener, start, end)) for name, listener in listeners.items()}
        vr_records = len([at for at, _ in driver.received if vr_start <= at < vr_end]) / wall if driver else 0.0
        return (ticks1 - ticks0) / TICKS / wall * 100, (wake1 - wake0) / wall, memory, rates, vr_records
    finally:
        if driver:
            driver.close()
        for dongle in dongles:
            dongle.unplug()
        program.stop()
        for listener in listeners.values():
            listener.close()
        remove_home(home)


def summary(values):
    return "-".join(f"{v:.2f}" for v in (min(values), statistics.median(values), max(values)))


def added_per_glove(results, counts, binary):
    """Per glove beyond the fewest, per round: CPU %, its floor %, the ratio, memory MiB."""
    fewest, most = min(counts), max(counts)
    low, high = results[("glove", fewest, binary)], results[("glove", most, binary)]
    added = {}
    for figure, low_values, high_values in ((name, low[name], high[name]) for name in
                                            ("CPU % outputs on", "floor %", "memory MiB outputs on")):
        added[figure] = [(h - l) / (most - fewest) for l, h in zip(low_values, high_values)]
    added["ratio to the floor"] = [cpu / floor for cpu, floor in zip(added["CPU % outputs on"], added["floor %"])]
    return added


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time per scenario")
    parser.add_argument("--settle", type=float, default=3.0, help="time with everything running before measuring")
    parser.add_argument("--rounds", type=int, default=1, help="rounds, each binary measured in turn in each")
    parser.add_argument("--family", choices=sorted(FAMILIES), nargs="+", default=["glove"],
                        help="the dongles' family, or several measured in turn")
    parser.add_argument("--gloves", type=int, nargs="+", default=[2],
                        help="how many second-generation dongles --family glove plugs, or several counts in turn")
    parser.add_argument("--build", default="build/release", help="the build folder of the unit benchmarks")
    parser.add_argument("binaries", nargs="*", default=["build/release/src/main/tessaron"])
    args = parser.parse_args()
    if min(args.gloves) < 1:
        sys.exit("--gloves: at least one")
    enter_private_network()

    results = {}  # (family, gloves, binary) -> {figure: [values, one per round]}
    for round_number in range(1, args.rounds + 1):
        costs = unit_costs(args.build)
        print(f"round {round_number}: unit costs (CPU us): " + ", ".join(f"{unit} {cost:.2f}" for unit, cost in costs.items()),
              flush=True)
        for family in args.family:
            for gloves in (args.gloves if family == "glove" else [None]):
                for binary in args.binaries:
                    print(f"round {round_number}: {binary}: {describe(family, gloves)} streaming, {args.seconds:.0f} s "
                          f"each; load average {os.getloadavg()[0]:.2f}")
                    print(f"{'outputs':<8} {'CPU % of one core':>18} {'wake-ups/s':>11} {'MiB':>6}   messages/s "
                          "(datagrams/s) per listener, VR records/s, floor % and the ratio to it")
                    figures = results.setdefault((family, gloves, binary), {})
                    for outputs_on in (False, True):
                        cpu, wakeups, memory, rates, vr_records = run_scenario(args, binary, family, gloves, outputs_on)
                        received = ", ".join(f"{name} {m:.0f} ({d:.0f})" for name, (m, d) in rates.items())
                        on = "on" if outputs_on else "off"
                        line = f"{on:<8} {cpu:>18.2f} {wakeups:>11.0f} {memory:>6.1f}   {received}"
                        if outputs_on:
                            datagrams = sum(d for _, d in rates.values())
                            floor = floor_share(costs, model_steps(family, gloves), datagrams, vr_records)
                            line += f", VR {vr_records:.0f}; floor {floor:.2f} %: {cpu / floor:.2f}x"
                            figures.setdefault("ratio to the floor", []).append(cpu / floor)
                            figures.setdefault("floor %", []).append(floor)
                        figures.setdefault(f"CPU % outputs {on}", []).append(cpu)
                        figures.setdefault(f"memory MiB outputs {on}", []).append(memory)
                        print(line, flush=True)
    if args.rounds > 1:
        print(f"min-median-max over {args.rounds} rounds; load average now {os.getloadavg()[0]:.2f}")
        for (family, gloves, binary), figures in results.items():
            print(f"{family}{'' if gloves is None else f' x{gloves}'} {binary}: "
                  + "; ".join(f"{name} {summary(v)}" for name, v in figures.items()))
    if "glove" in args.family and len(set(args.gloves)) > 1:
        print(f"each glove beyond {min(args.gloves)} (up to {max(args.gloves)}), min-median-max over the rounds:")
        for binary in args.binaries:
            print(f"{binary}: " + "; ".join(f"{name} {summary(v)}"
                                             for name, v in added_per_glove(results, args.gloves, binary).items()))


if __name__ == "__main__":
    main()
