"""The first-generation glove with a damaged TensorFlow Lite library in its override
(support/damaged_library.py): the program refuses the file instead of ending on it or
waiting for it. Each hand reports once that its finger model cannot be made, the glove runs
at rest, and the device side goes on: a dongle plugged later is set up and an unplug is seen."""
import os
import tempfile
import unittest

from support.damaged_library import make_damaged
from support.device_road import BINARY, DeviceRoadTest, remove_home, selected_first_gen

LIBRARY = os.path.join(os.path.dirname(BINARY), "libtensorflowlite_c.so")  # the build's copy beside the program
LATER = "SIM-LATER-1"


class DamagedLibraryCase:
    """Mixed into one DeviceRoadTest per damage, named by DAMAGE."""
    SERIAL = "SIM-FENNICK-DAMAGED"
    DAMAGE = None

    def setUp(self):
        folder = tempfile.mkdtemp(prefix="tessaron-damaged-tflite-")
        self.addCleanup(remove_home, folder)
        library = os.path.join(folder, "libtensorflowlite_c.so")
        self.refusal = make_damaged(self.DAMAGE, LIBRARY, library)
        os.environ["TESSARON_TFLITE_LIBRARY"] = library
        self.addCleanup(os.environ.pop, "TESSARON_TFLITE_LIBRARY")
        super().setUp()

    def test_each_hand_reports_the_refusal_once_and_the_device_side_goes_on(self):
        dongle, states = self.first_gen_road()
        dongle.hands("both", action="sensors", sensors=[3000] * 10)
        for hand in ("left", "right"):
            states.wait(f"the {hand} glove connected", lambda s: selected_first_gen(s)[hand]["device"][
                "connection"] == "Connected")

        later = self.plug(serial=LATER)  # a second-generation dongle
        self.program.wait_log(f"INFO  tessaron::device::fennick2] Run Fennick2 | {LATER}\n")
        dongle.unplug()
        self.program.wait_log(f"INFO  tessaron::device::fennick] Fennick removed | {self.SERIAL}\n")
        later.unplug()
        self.program.wait_log(f"INFO  tessaron::device::fennick2] Fennick2 removed | {LATER}\n")

        log = self.program.log()
        for hand in ("LEFT", "RIGHT"):
            self.assertEqual(log.count(f"Fennick finger model cannot be made | {self.SERIAL}_{hand}: "), 1, log)
        self.assertEqual(log.count(self.refusal), 2, log)
        self.assertEqual(log.count("ERROR "), 2, log)
        self.assertIsNone(self.program.process.poll())


class CutTo4KiB(DamagedLibraryCase, DeviceRoadTest):
    DAMAGE = "cut_to_4_kib"


class CutToHalf(DamagedLibraryCase, DeviceRoadTest):
    DAMAGE = "cut_to_half"


class CutTo99Percent(DamagedLibraryCase, DeviceRoadTest):
    DAMAGE = "cut_to_99_percent"


class Last30PercentZeroed(DamagedLibraryCase, DeviceRoadTest):
    DAMAGE = "last_30_percent_zeroed"


class Fifo(DamagedLibraryCase, DeviceRoadTest):
    DAMAGE = "fifo"


if __name__ == "__main__":
    unittest.main()
