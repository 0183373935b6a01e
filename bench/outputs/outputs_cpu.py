"""What the outputs cost in the real program: two simulated dongles (second-generation
gloves; with --family first the first-generation ones, with --family sheet the sheet
sensor's, with --family mix one dongle of each family instead) streaming both hands, every output on (VRChat, VMC, MotionBuilder and one registered
client of the product's protocol), each sent to a listener on loopback. Reports the
program's CPU share of one core and its wake-ups over the measuring time, and the
messages and datagrams per second each listener received in it; first the same with
every output off (no client), so the difference is what the outputs cost.

  bench/outputs/run [--seconds 20] [--settle 3] [--family glove|first|sheet|mix ...] [BINARY]

With several families each is measured in turn, in the same run.

DONGLE_SIM names the simulator (bench/outputs/run: the release build's).

Runs in network and mount namespaces of its own (as the outputs' end-to-end test), so
the fixed ports are free; needs root or unprivileged user namespaces."""
import argparse
import os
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

# Per choice, its dongles: the serial, the simulator's arguments and the family's name in
# its "Run" line.
SECOND_GEN, FIRST_GEN = ((), "Fennick2"), (("--pid", FIRST_GEN_PID), "Fennick")
SHEET = (("--pid", SHEET_PID), "Verlane")
FAMILIES = {"glove": (("SIM-BENCH-1", *SECOND_GEN), ("SIM-BENCH-2", *SECOND_GEN)),
            "first": (("SIM-BENCH-1", *FIRST_GEN), ("SIM-BENCH-2", *FIRST_GEN)),
            "sheet": (("SIM-BENCH-1", *SHEET), ("SIM-BENCH-2", *SHEET)),
            "mix": (("SIM-BENCH-1", *SECOND_GEN), ("SIM-BENCH-2", *FIRST_GEN), ("SIM-BENCH-3", *SHEET))}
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


def run_scenario(args, family, outputs_on):
    """CPU share (%), wake-ups per second and per-listener (messages/s, datagrams/s)."""
    listeners = {"VRChat": OscListener(9000), "VMC": OscListener(), "MotionBuilder": OscListener(),
                 "client": OscListener()}
    home = Program.prepare_home()
    ports = os.path.join(home, "ports.json")
    program = Program(os.path.abspath(args.binary), home, env={"TESSARON_SIMULATED_PORTS": ports})
    dongles = []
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
        time.sleep(args.settle)  # everything running: what follows is the steady cost

        pid = program.process.pid
        ticks0, wake0, start = cpu_ticks(pid), switches(pid), time.time()  # the listeners' clock
        time.sleep(args.seconds)
        ticks1, wake1, end = cpu_ticks(pid), switches(pid), time.time()
        wall = end - start
        rates = {name: tuple(n / wall for n in in_window(listener, start, end)) for name, listener in listeners.items()}
        return (ticks1 - ticks0) / TICKS / wall * 100, (wake1 - wake0) / wall, rates
    finally:
        for dongle in dongles:
            dongle.unplug()
        program.stop()
        for listener in listeners.values():
            listener.close()
        remove_home(home)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=20.0, help="measuring time per scenario")
    parser.add_argument("--settle", type=float, default=3.0, help="time with everything running before measuring")
    parser.add_argument("--family", choices=sorted(FAMILIES), nargs="+", default=["glove"],
                        help="the dongles' family, or several measured in turn")
    parser.add_argument("binary", nargs="?", default="build/release/src/main/tessaron")
    args = parser.parse_args()
    enter_private_network()

    for family in args.family:
        print(f"{DESCRIPTIONS[family]} streaming, {args.seconds:.0f} s each; load average {os.getloadavg()[0]:.2f}")
        print(f"{'outputs':<8} {'CPU % of one core':>18} {'wake-ups/s':>11}   messages/s (datagrams/s) per listener")
        for outputs_on in (False, True):
            cpu, wakeups, rates = run_scenario(args, family, outputs_on)
            received = ", ".join(f"{name} {m:.0f} ({d:.0f})" for name, (m, d) in rates.items())
            print(f"{'on' if outputs_on else 'off':<8} {cpu:>18.2f} {wakeups:>11.0f}   {received}", flush=True)


if __name__ == "__main__":
    main()
