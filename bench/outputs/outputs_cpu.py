"""What the outputs cost in the real program: two simulated dongles (second-generation
gloves; with --family first the first-generation ones, with --family sheet the sheet
sensor's, with --family mix one dongle of each family instead) streaming both hands, every output on (VRChat, VMC, MotionBuilder and one registered
client of the product's protocol), each sent to a listener on loopback, and the VR link
to a double of the VR driver that names the main device's hands. Reports the program's CPU
share of one core and its wake-ups over the measuring time, and the messages and
datagrams per second each listener received in it (and the VR records the driver read);
first the same with every output off (no client, no driver), so the difference is what
the outputs cost.

With the outputs on it also prints the ratio to the floor of the prescribed work: the
family's paced model steps a second (200 for each second-generation glove), the datagrams
a second the listeners received and the VR records a second, each at its unit cost
measured before the rounds by the Google Benchmarks beside the program (a paced step:
bench_zephra's FourHandsEveryTick over four; a datagram: bench_output_tick's
SendOneDatagram; a VR record: bench_vr_hand_update's FillEncodeAndSendHandUpdate; CPU
time each).

  bench/outputs/run [--seconds 20] [--settle 3] [--rounds 1] [--family glove|first|sheet|mix ...] [BINARY ...]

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

# Per choice, its dongles: the serial, the simulator's arguments and the family's name in
# its "Run" line.
SECOND_GEN, FIRST_GEN = ((), "Fennick2"), (("--pid", FIRST_GEN_PID), "Fennick")
SHEET = (("--pid", SHEET_PID), "Verlane")
FAMILIES = {"glove": (("SIM-BENCH-1", *SECOND_GEN), ("SIM-BENCH-2", *SECOND_GEN)),
            "first": (("SIM-BENCH-1", *FIRST_GEN), ("SIM-BENCH-2", *FIRST_GEN)),
            "sheet": (("SIM-BENCH-1", *SHEET), ("SIM-BENCH-2", *SHEET)),
            "mix": (("SIM-BENCH-1", *SECOND_GEN), ("SIM-BENCH-2", *FIRST_GEN), ("SIM-BENCH-3", *SHEET))}
# Paced model steps a second per family: each second-generation glove runs a model per
# hand every 10 ms.
MODEL_STEPS = {"glove": 400, "first": 0, "sheet": 0, "mix": 200}
# The unit costs of the floor: (benchmark binary under the build folder, benchmark, how
# many units one iteration does).
UNITS = {"model step": ("bench/device/zephra/bench_zephra", "BM_FourHandsEveryTick", 4),
         "datagram": ("bench/outputs/bench_output_tick", "BM_SendOneDatagram", 1),
         "VR record": ("bench/vr_link/bench_vr_hand_update", "BM_FillEncodeAndSendHandUpdate", 1)}
DESCRIPTIONS = {"glove": "two second-generation dongles", "first": "two first-generation dongles",
                "sheet": "two sheet dongles",
                "mix": "one dongle of each family (second generation, first generation, sheet)"}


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


def floor_share(costs, model_steps, datagrams, vr_records):
    """The floor's share of one core (%) for these rates a second."""
    return (model_steps * costs["model step"] + datagrams * costs["datagram"] + vr_records * costs["VR record"]) / 1e4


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


def run_scenario(args, binary, family, outputs_on):
    """CPU share (%), wake-ups per second, per-listener (messages/s, datagrams/s) and VR records/s."""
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
        for serial, dongle_args, name in FAMILIES[family]:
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
        wall = end - start
        rates = {name: tuple(n / wall for n in in_window(listener, start, end)) for name, listener in listeners.items()}
        vr_records = len([at for at, _ in driver.received if vr_start <= at < vr_end]) / wall if driver else 0.0
        return (ticks1 - ticks0) / TICKS / wall * 100, (wake1 - wake0) / wall, rates, vr_records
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time per scenario")
    parser.add_argument("--settle", type=float, default=3.0, help="time with everything running before measuring")
    parser.add_argument("--rounds", type=int, default=1, help="rounds, each binary measured in turn in each")
    parser.add_argument("--family", choices=sorted(FAMILIES), nargs="+", default=["glove"],
                        help="the dongles' family, or several measured in turn")
    parser.add_argument("--build", default="build/release", help="the build folder of the unit benchmarks")
    parser.add_argument("binaries", nargs="*", default=["build/release/src/main/tessaron"])
    args = parser.parse_args()
    enter_private_network()
    costs = unit_costs(args.build)
    print("unit costs (CPU us): " + ", ".join(f"{unit} {cost:.2f}" for unit, cost in costs.items()), flush=True)

    results = {}  # (family, binary) -> {figure: [values]}
    for round_number in range(1, args.rounds + 1):
        for family in args.family:
            for binary in args.binaries:
                print(f"round {round_number}: {binary}: {DESCRIPTIONS[family]} streaming, {args.seconds:.0f} s each; "
                      f"load average {os.getloadavg()[0]:.2f}")
                print(f"{'outputs':<8} {'CPU % of one core':>18} {'wake-ups/s':>11}   messages/s (datagrams/s) per "
                      "listener, VR records/s, floor % and the ratio to it")
                figures = results.setdefault((family, binary), {})
                for outputs_on in (False, True):
                    cpu, wakeups, rates, vr_records = run_scenario(args, binary, family, outputs_on)
                    received = ", ".join(f"{name} {m:.0f} ({d:.0f})" for name, (m, d) in rates.items())
                    line = f"{'on' if outputs_on else 'off':<8} {cpu:>18.2f} {wakeups:>11.0f}   {received}"
                    if outputs_on:
                        datagrams = sum(d for _, d in rates.values())
                        floor = floor_share(costs, MODEL_STEPS[family], datagrams, vr_records)
                        line += f", VR {vr_records:.0f}; floor {floor:.2f} %: {cpu / floor:.2f}x"
                        figures.setdefault("ratio to the floor", []).append(cpu / floor)
                    figures.setdefault(f"CPU % outputs {'on' if outputs_on else 'off'}", []).append(cpu)
                    print(line, flush=True)
    if args.rounds > 1:
        print(f"min-median-max over {args.rounds} rounds; load average now {os.getloadavg()[0]:.2f}")
        for (family, binary), figures in results.items():
            print(f"{family} {binary}: " + "; ".join(f"{name} {summary(v)}" for name, v in figures.items()))


if __name__ == "__main__":
    main()
