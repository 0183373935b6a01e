"""One simulated dongle of each glove family at once through the real program without a
display (second generation, first generation, the sheet sensor): each is listed in plug
order with its own summary, selection moves between them and the selected document
follows its family, making each the main handheld controller in turn switches what the
VR driver double is announced and which outputs run, and unplugging one leaves the
others running and the selection where it was.

The case runs in network and mount namespaces of its own (private_network), so the
program's fixed ports (VRChat's among them) are no one else's. TESSARON_BINARY names the
program, DONGLE_SIM the simulator."""
import os
import time
import unittest

from support.device_road import FIRST_GEN_PID, SHEET_PID, DeviceRoadTest
from support.osc_udp import OscListener
from support.output_road import RECEIVE_PORT, VRCHAT_PORT, output_settings
from support.private_network import enter_private_network
from support.vr_driver_double import VrDriver

# Plug order: (serial, simulator arguments, family, VR kinds of its hands, VMC fed as main,
# MotionBuilder fed).
FAMILIES = [
    ("SIM-SIDE-F2", (), "Fennick2", ("Fennick2Left", "Fennick2Right"), True, True),
    ("SIM-SIDE-F1", ("--pid", FIRST_GEN_PID), "Fennick", ("FennickLeft", "FennickRight"), True, True),
    ("SIM-SIDE-SHEET", ("--pid", SHEET_PID), "Verlane", ("VerlaneLeft", "VerlaneRight"), False, False),
]
SERIALS = [serial for serial, *_ in FAMILIES]
DEVICE_FIELDS = 12  # arguments of one device in "/TN/HC/Device", after the version
ANNOUNCES_CHECKED = 20  # ten ticks of the VR sender: two announcements each
TICKS_CHECKED = 61  # 61 arrivals of a once-per-tick message span about a second


def listed(state):
    return [info["id"] for info in state["device_info"]]


def main_of(device_message):
    """The id the product protocol's device list flags as the main handheld controller."""
    values = device_message.values[1:]
    devices = [values[at:at + DEVICE_FIELDS] for at in range(0, len(values), DEVICE_FIELDS)]
    return next((device[0] for device in devices if device[1] == 1), None)


class FamiliesSideBySide(DeviceRoadTest):
    def listener(self, port=0):
        listener = OscListener(port)
        self.addCleanup(listener.close)
        return listener

    def switch_outputs_on(self):
        self.vrchat, self.vmc, self.motionbuilder = self.listener(VRCHAT_PORT), self.listener(), self.listener()
        for cmd, args in output_settings(self.vmc.port, self.motionbuilder.port):
            self.command(cmd, args)
        for setter in ("config_set_is_vmc_enabled", "config_set_is_motionbuilder_enabled",
                       "config_set_is_vrc_osc_enabled"):
            self.command(setter, {"isEnabled": True})

    def connect_client(self):
        """A client of the product protocol, which reads which device each tick takes as the main one."""
        self.client = self.listener()
        self.client.send(RECEIVE_PORT, "/TN/HC/Connect", self.client.port)
        self.program.wait_log(f"TNP client connected (HC): 127.0.0.1:{self.client.port}\n")

    def plug_each(self, states):
        dongles = {}
        for serial, args, family, *_ in FAMILIES:
            dongles[serial] = self.plug(*args, serial=serial)
            self.program.wait_log(f"INFO  tessaron::device::{family.lower()}] Run {family} | {serial}\n")
        state = states.wait("all three listed", lambda s: listed(s) == SERIALS)
        for info, (serial, _, family, *_) in zip(state["device_info"], FAMILIES):
            self.assertEqual(list(info["summary"]), [family], serial)
        return dongles

    def select(self, states, serial, family):
        self.command("device_select_device_id", {"id": serial})
        states.wait(f"{serial} selected", lambda s: s["selected_device"] == {"id": serial, "kind": family})
        # A tick that began before the selection pairs it with the state of the device selected
        # before; every tick after that one carries the selected device's own document.
        state = states.wait("the next state", lambda s: True)
        self.assertEqual(state["selected_device"], {"id": serial, "kind": family})
        self.assertEqual(list(state["selected_device_state"]), [family])
        return state

    def make_main(self, driver, serial, kinds):
        """Makes the device the main controller and checks what the VR driver is announced;
        answers when the product protocol first listed it as the main one."""
        commanded = time.monotonic()
        self.command("device_set_main_handheld_controller", {"id": serial})
        flagged = lambda: [m for m in self.client.messages("/TN/HC/Device") if main_of(m) == serial]  # noqa: E731
        self.client.wait_for(f"{serial} the main one in the device list", lambda _: flagged())

        # From the first announcement of the new main device on, the driver hears of it alone.
        hands = {f"{serial}_LEFT": getattr(driver.pb, kinds[0]), f"{serial}_RIGHT": getattr(driver.pb, kinds[1])}
        driver.first("device_announce", lambda a: a.serial_number in hands, since=commanded)
        start = next(at for at, a in driver.arms("device_announce", commanded) if a.serial_number in hands)
        driver.wait(f"{ANNOUNCES_CHECKED} announcements", lambda: len(driver.arms(
            "device_announce", start)) >= ANNOUNCES_CHECKED)
        announced = driver.arms("device_announce", start)[:ANNOUNCES_CHECKED]
        self.assertEqual({(a.serial_number, a.device_kind) for _, a in announced}, set(hands.items()))
        return flagged()[0].arrival

    def check_outputs(self, switched, serial, vmc_fed):
        """VRChat runs for every main device, VMC only for a glove; MotionBuilder carries
        each glove, main or not, and never the sheet."""
        # The window is VRChat's next ticks; how fast they come is the outputs' own tests' matter.
        self.vrchat.wait_for(f"{TICKS_CHECKED} VRChat ticks", lambda me: len(me.since(
            switched, "/avatar/parameters/LHThumb2")) >= TICKS_CHECKED)
        window = self.vrchat.since(switched, "/avatar/parameters/LHThumb2")[:TICKS_CHECKED]
        vmc = [m for m in self.vmc.since(switched, "/VMC/Ext/T") if m.arrival <= window[-1].arrival]
        if vmc_fed:
            self.assertGreaterEqual(len(vmc), 40, f"VMC for {serial}")
        else:
            # A tick that was sending as the device list arrived may still land.
            self.assertLessEqual(len(vmc), 1, f"VMC for {serial}")
        carried = {m.values[0] for m in self.motionbuilder.since(switched, "/Fennick")}
        self.assertEqual(carried, {s for s, *_, fed in FAMILIES if fed})

    def test_three_families_are_listed_selected_made_main_and_unplugged_one_by_one(self):
        self.launch()
        states = self.device_states(self.open_events())
        self.switch_outputs_on()
        driver = VrDriver(os.path.join(self.home, "run"))
        self.addCleanup(driver.close)
        dongles = self.plug_each(states)
        self.connect_client()

        for serial, _, family, kinds, vmc_fed, _ in FAMILIES:
            self.select(states, serial, family)
            switched = self.make_main(driver, serial, kinds)
            self.check_outputs(switched, serial, vmc_fed)

        # The sheet stays selected while the first-generation glove goes; the others run on.
        dongles["SIM-SIDE-F1"].unplug()
        state = states.wait("the first-generation glove gone", lambda s: listed(s) == ["SIM-SIDE-F2", "SIM-SIDE-SHEET"])
        self.assertEqual(state["selected_device"], {"id": "SIM-SIDE-SHEET", "kind": "Verlane"})
        for hand in ("left", "right"):
            states.wait(f"the {hand} sheet still connected", lambda s: s["selected_device"]["id"] == "SIM-SIDE-SHEET"
                        and s["selected_device_state"]["Verlane"][hand]["device"]["connection"] == "Connected")
        # Past the two packets of a tick that was sending as the list changed.
        gone = self.motionbuilder.count() + 2
        self.motionbuilder.wait_for("MotionBuilder ticks after the unplug", lambda me: len(
            me.messages("/Fennick", gone)) >= TICKS_CHECKED)
        self.assertEqual({m.values[0] for m in self.motionbuilder.messages("/Fennick", gone)}, {"SIM-SIDE-F2"})
        self.select(states, "SIM-SIDE-F2", "Fennick2")


if __name__ == "__main__":
    enter_private_network()
    unittest.main()
