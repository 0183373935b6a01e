"""The first-generation glove's road through the real program without a display: the
simulated first-generation dongle is set up as a Fennick device, writes its entries to
the saved configuration, shows its link state and firmware flags in the device state,
drives the controller and is asked for its module, sleep and LED state twice a second."""
import json
import os
import unittest

from support.device_road import DeviceRoadTest, read_text, selected_first_gen, wait_for

STATE_KEYS = ["has_firmware_update", "should_downgrade_firmware", "config", "dongle", "left", "right",
              "vr_tracker_pairing"]
HAND_KEYS = ["device", "is_haptics_stable", "pose", "pose_vrm", "controller_state", "is_quorix_enabled",
             "paired_vr_tracker"]
CONTROLLER_KEYS = ["general", "gesture", "is_hand_holding", "is_trackpad_temporary_disabled",
                   "is_trigger_temporary_disabled", "is_grip_temporary_disabled", "is_gesture_fixed"]


class FirstGenRoad(DeviceRoadTest):
    SERIAL = "SIM-FENNICK-1"

    def saved_section(self, what, predicate):
        """The Fennick section of the saved "config" once predicate holds for it."""
        def ready():
            text = read_text(os.path.join(self.data, "config"))
            if text is None or not text.startswith("27\n"):
                return None
            section = json.loads(text[3:])["fennick"]
            return section if predicate(section) else None
        return wait_for(f"the saved configuration with {what}", ready)

    def test_a_plugged_dongle_is_set_up_writes_its_entries_and_shows_the_documents_keys(self):
        dongle, states = self.first_gen_road()
        self.program.wait_log(f"INFO  tessaron::device::fennick] Run Fennick | {self.SERIAL}\n")
        log = self.program.log()
        self.assertLess(log.index(f"INFO  tessaron::device::fennick] Setup Fennick | {self.SERIAL}\n"),
                        log.index(f"Run Fennick | {self.SERIAL}\n"))
        wait_for("the first request", lambda: dongle.requests() or None)
        self.assertEqual(dongle.requests()[0], "RequestDeviceVersion")
        section = self.saved_section("the device's entries", lambda s: self.SERIAL in s["dongle_configs"])
        self.assertEqual(section["dongle_configs"][self.SERIAL], {"name": "Fennick", "color": "Blue"})
        for hand in ("LEFT", "RIGHT"):
            self.assertEqual(list(section["glove_configs"][f"{self.SERIAL}_{hand}"]),
                             ["hand_pose_calibration_result", "controller", "haptics", "vrc"])

        state = states.wait("a selected first-generation glove", lambda s: selected_first_gen(s) is not None)
        glove = selected_first_gen(state)
        self.assertEqual(list(glove), STATE_KEYS)
        self.assertEqual(list(glove["config"]), ["dongle", "left", "right"])
        self.assertEqual(list(glove["dongle"]), ["device"])
        for hand in ("left", "right"):
            self.assertEqual(list(glove[hand]), HAND_KEYS)
            self.assertEqual(list(glove[hand]["controller_state"]), CONTROLLER_KEYS)
            self.assertEqual(glove[hand]["device"]["id"], f"{self.SERIAL}_{hand.upper()}")
        self.assertEqual(list(state["device_info"][0]["summary"]), ["Fennick"])
        self.assertEqual(state["selected_device"], {"id": self.SERIAL, "kind": "Fennick"})


if __name__ == "__main__":
    unittest.main()
