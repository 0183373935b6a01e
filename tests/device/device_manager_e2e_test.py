"""A simulated dongle (tools/dongle-sim) against the real program, without a display:
the start gate, a plugged second-generation dongle becoming a registered device with
running tasks, its removal on unplug, and no descriptors or threads left behind by
many plug cycles. TESSARON_BINARY names the program, DONGLE_SIM the simulator."""
import os
import unittest

from support.device_road import DeviceRoadTest, Dongle, wait_for

SERIAL = "SIM-E2E-1"


class DeviceRoad(DeviceRoadTest):
    SERIAL = SERIAL

    def count(self, text):
        return self.program.log().count(text)

    def wait_count(self, text, n):
        wait_for(f"{n} x {text!r}", lambda: self.count(text) >= n)
        self.assertEqual(self.count(text), n, self.program.log())

    def requests(self):
        return [name for name, _ in Dongle.records_in(self.record)]

    def test_a_plugged_dongle_becomes_a_running_device_and_unplugging_removes_it(self):
        dongle = self.plug()
        # The first-run flow is not over: the device side waits.
        self.assertEqual(self.call("device_is_main_handheld_controller", {"id": SERIAL}), {"ok": True, "value": False})
        self.assertNotIn("Launch DeviceManager", self.program.log())
        self.assertNotIn("Port added", self.program.log())

        self.launch()
        self.program.wait_log(f"INFO  tessaron::serial_device] Port added: Fennick2Dongle ({SERIAL}, {dongle.port})\n")
        self.program.wait_log(f"INFO  tessaron::serial_device::communicator] Create SerialDevice (path: {dongle.port})\n")
        self.program.wait_log(f"INFO  tessaron::serial_device::communicator] Create serial_device port ({dongle.port})\n")
        self.program.wait_log(f"INFO  tessaron::device::fennick2] Setup Fennick2 | {SERIAL}\n")
        self.program.wait_log(f"INFO  tessaron::device::fennick2] Run Fennick2 | {SERIAL}\n")
        log = self.program.log()
        self.assertIn(f"WARN  tessaron::device::fennick2::config] Fennick2 dongle config is not found | {SERIAL}\n", log)
        self.assertLess(log.index(f"Setup Fennick2 | {SERIAL}"), log.index(f"Run Fennick2 | {SERIAL}"))
        # The first device of an empty list is the main handheld controller.
        self.assertEqual(self.call("device_is_main_handheld_controller", {"id": SERIAL}), {"ok": True, "value": True})
        # The device task sent the version request first; the ticker keeps asking for the
        # gloves' module state every 500 ms.
        wait_for("the ticker's second round", lambda: self.requests().count("RequestQuorixState") >= 2)
        self.assertEqual(self.requests()[0], "RequestDeviceVersion")

        dongle.unplug()
        self.program.wait_log(f"INFO  tessaron::serial_device] Port removed: {dongle.port}\n")
        self.program.wait_log(f"INFO  tessaron::device::fennick2] Fennick2 removed | {SERIAL}\n")
        wait_for("the main controller cleared", lambda: self.call(
            "device_is_main_handheld_controller", {"id": SERIAL}) == {"ok": True, "value": False})

    def test_a_second_firmware_install_while_one_waits_is_refused(self):
        self.launch()
        idle = {"target": None, "mode": "Idle", "progress": 0, "error": None}
        self.assertEqual(self.call("device_get_firmware_installer_state"), {"ok": True, "value": idle})
        # A tracker's port is never listed: this installer waits for good.
        target = {"kind": "OrbiskTracker", "id": None}
        self.assertEqual(self.call("device_install_firmware", {"target": target}), {"ok": True, "value": None})
        self.program.wait_log("INFO  tessaron::device] device_install_firmware "
                              "(target: FirmwareInstallerTarget { kind: OrbiskTracker, id: None })\n")
        waiting = {"target": target, "mode": "Waiting", "progress": 0, "error": None}
        wait_for("the installer waiting", lambda: self.call("device_get_firmware_installer_state") == {
            "ok": True, "value": waiting})

        # The target in its array form: kind, then id.
        second = ["Fennick2Dongle", "SIM-OTHER"]
        self.assertEqual(self.call("device_install_firmware", {"target": second}), {"ok": False, "error": None})
        self.program.wait_log("WARN  tessaron::device] Firmware installer is already running | "
                              'FirmwareInstallerTarget { kind: Fennick2Dongle, id: Some("SIM-OTHER") }\n')
        self.assertEqual(self.count("Install firmware: "), 1)
        # Back to Idle on request: the waiting installer takes that as a cancel at its next
        # look and ends, giving up its target.
        self.assertEqual(self.call("device_initialize_firmware_installer"), {"ok": True, "value": None})
        self.assertEqual(self.call("device_get_firmware_installer_state")["value"]["mode"], "Idle")
        self.program.wait_log("INFO  tessaron::serial_device::firmware_installer] Exit firmware installer\n")
        self.assertEqual(self.call("device_get_firmware_installer_state"), {"ok": True, "value": idle})

    def test_a_failed_firmware_update_gives_the_port_back(self):
        # The build's resources hold no flashing tool: the installer fails at once, within one
        # look of the port watcher, saying why once, in the log and in its state.
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        self.command("device_install_firmware", {"target": {"kind": "Fennick2Dongle", "id": SERIAL}})
        self.program.wait_log("INFO  tessaron::serial_device::firmware_installer] Exit firmware installer\n")
        state = self.call("device_get_firmware_installer_state")["value"]
        reason = state.pop("error")
        self.assertEqual(state, {"target": None, "mode": "Error", "progress": 0})
        self.assertRegex(reason, r"^Failed to start command: /\S+/firmware/esptool: No such file or directory$")
        self.assertEqual(self.count("Failed to install firmware: "), 1)
        self.assertEqual(self.count(f"Failed to install firmware: {reason}\n"), 1)
        # Reading resumes on the same device: what the glove sends reaches the state again.
        self.wait_count(f"Port added: Fennick2Dongle ({SERIAL}, ", 2)
        state = self.sync(dongle, states, "right")
        self.assertEqual([info["id"] for info in state["device_info"]], [SERIAL])
        self.assertNotIn(f"Fennick2 removed | {SERIAL}", self.program.log())
        # And an unplug then removes the device.
        dongle.unplug()
        self.program.wait_log(f"INFO  tessaron::device::fennick2] Fennick2 removed | {SERIAL}\n")
        states.wait("no device listed", lambda s: s["device_info"] == [])

    def test_a_cancelled_firmware_update_lists_its_target_again(self):
        self.launch()
        target = {"kind": "Fennick2Dongle", "id": "SIM-ABSENT"}
        self.command("device_install_firmware", {"target": target})
        wait_for("the installer waiting", lambda: self.call("device_get_firmware_installer_state")["value"]["mode"] == "Waiting")
        self.command("device_initialize_firmware_installer")
        self.program.wait_log("INFO  tessaron::serial_device::firmware_installer] Exit firmware installer\n")
        self.assertEqual(self.call("device_get_firmware_installer_state"),
                         {"ok": True, "value": {"target": None, "mode": "Idle", "progress": 0, "error": None}})
        # A dongle of that serial number plugged now is opened and set up.
        self.plug(serial="SIM-ABSENT")
        self.program.wait_log("INFO  tessaron::device::fennick2] Setup Fennick2 | SIM-ABSENT\n")

    def test_a_quick_replug_keeps_the_glove_working(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "right")
        # Out and straight back in on a new terminal, faster than the watcher's 200 ms look.
        dongle.step(action="unplug")
        dongle.step(action="plug")
        self.wait_count(f"Port added: Fennick2Dongle ({SERIAL}, ", 2)
        # Whether the old device got the new link or a new one was set up, the glove works:
        # what it sends reaches the device state again.
        self.sync(dongle, states, "right")
        state = self.wait_connected(states, "right")
        self.assertEqual([info["id"] for info in state["device_info"]], [SERIAL])
        self.assertEqual(self.call("device_is_main_handheld_controller", {"id": SERIAL}), {"ok": True, "value": True})

    def test_twenty_plug_cycles_leave_no_descriptor_or_thread_behind(self):
        self.launch()
        pid = self.program.process.pid

        def resources():
            return len(os.listdir(f"/proc/{pid}/fd")), len(os.listdir(f"/proc/{pid}/task"))

        def cycle(n):
            dongle = self.plug()
            self.wait_count(f"Run Fennick2 | {SERIAL}\n", n)
            wait_for("the version request", lambda: self.requests().count("RequestDeviceVersion") >= n)
            dongle.unplug()
            self.wait_count(f"Fennick2 removed | {SERIAL}\n", n)
            self.wait_count("Port removed: ", n)

        cycle(1)  # the first plug makes what lives on (pools, the watcher's listing)
        before = resources()  # may hold a descriptor of a listing in progress, never fewer
        for n in range(2, 22):
            cycle(n)
        seen = []

        def back_to_before():
            seen.append(resources())
            return seen[-1][0] <= before[0] and seen[-1][1] <= before[1]
        try:
            wait_for("descriptors and threads back", back_to_before, timeout=10)
        except AssertionError:
            self.fail(f"descriptors, threads before {before}, after 20 plug cycles {seen[-1]}")
        self.assertEqual(self.count("Setup Fennick2 | "), 21)


if __name__ == "__main__":
    unittest.main()
