"""The hand-pose models through the real program without a display: a calibrated
simulated glove makes a fist and opens again, and the right hand's skeleton in the
device state follows; a model selection over a session streamed from one model's
synthetic mapping (tools/zephra-models) ranks that model first, and choosing it is
kept for that hand only. Needs the generated placeholder models."""
import json
import os
import re
import unittest

from support.device_road import FIST, STRAIGHT, DeviceRoadTest, selected
from golden import REFERENCE_POSES
from synthetic_mapping import Mapping  # golden puts tools/zephra-models on the path

STREAMED_MODEL = 11


def flex_values(skeleton):
    """The fifteen flexion values in the order of the reference poses."""
    fingers = [("thumb", ("cmc", "mcp", "ip"))] + [(f, ("mcp", "pip", "dip")) for f in ("index", "middle", "ring",
                                                                                      "little")]
    return [skeleton[finger]["flex"][joint] for finger, joints in fingers for joint in joints]


def raw_frame(normalised, calibration):
    """The raw channels that the calibration normalises to the given values."""
    low, high = calibration["pose_min"], calibration["pose_max"]
    return [round(lo + n * (hi - lo)) for n, lo, hi in zip(normalised, low, high)]


class ZephraRoad(DeviceRoadTest):
    SERIAL = "SIM-ZEPHRA-1"

    def pose_of(self, state):
        return flex_values(selected(state)["right"]["pose"])

    def test_the_skeleton_closes_on_a_fist_and_opens_again(self):
        dongle, states = self.glove_road()
        self.calibrate_fingers(dongle, states, "right", [FIST])
        for raw, closed in [(FIST, True), (STRAIGHT, False), (FIST, True)]:
            flex = self.pose_of(self.hold(dongle, states, "right", raw))
            if closed:
                self.assertGreater(min(flex), 0.7, flex)
            else:
                self.assertLess(max(flex), 0.3, flex)

    def test_model_selection_ranks_the_streamed_model_first_and_keeps_it_for_that_hand(self):
        dongle, states = self.glove_road()
        calibration = self.calibrate_fingers(dongle, states, "right", [FIST])
        hand = {"id": self.SERIAL, "isLeft": False}
        self.command("fennick2_start_zephra_model_selection", hand)
        mapping = Mapping(STREAMED_MODEL)
        for index, reference in enumerate(REFERENCE_POSES):
            self.hold(dongle, states, "right", raw_frame(mapping.channels_for(reference), calibration), frames=30)
            self.command("fennick2_record_zephra_imitated_pose", {**hand, "poseIdx": index})
        self.command("fennick2_end_zephra_model_selection", hand)

        self.program.wait_log("ZPR ca (false) : [")
        best = [int(i) for i in re.search(r"ZPR ca \(false\) : \[(\d+), (\d+), (\d+)\]", self.program.log()).groups()]
        self.assertEqual(best[0], STREAMED_MODEL, self.program.log())
        # Offered second best, best, third best.
        state = states.wait("the candidates", lambda s: selected(s)["right"]["candidate_poses"] is not None)
        self.assertEqual([c["model_idx"] for c in selected(state)["right"]["candidate_poses"]],
                         [best[1], best[0], best[2]])
        self.assertIsNone(selected(state)["left"]["candidate_poses"])

        self.command("fennick2_select_zephra_model", {**hand, "poseIdx": best[0]})
        states.wait("the candidates withdrawn", lambda s: selected(s)["right"]["candidate_poses"] is None)
        section = self.saved_config("the chosen model", lambda c: self.glove_config(c, "right")["hand"][
            "zephra_model_idx"] == STREAMED_MODEL)
        self.assertEqual(self.glove_config(section, "left")["hand"]["zephra_model_idx"], 0)

    def test_a_stored_model_index_past_the_models_runs_model_zero_after_a_restart_and_is_kept(self):
        dongle, _ = self.glove_road()
        self.saved_config("both gloves", lambda c: self.glove_config(c, "left") and self.glove_config(c, "right"))
        self.program.stop()
        # Hand-edited while the program was away: a model that does not exist, and model 7.
        path = os.path.join(self.data, "config")
        with open(path) as f:
            body = json.loads(f.read()[3:])
        self.glove_config(body["fennick2"], "left")["hand"]["zephra_model_idx"] = 42
        self.glove_config(body["fennick2"], "right")["hand"]["zephra_model_idx"] = 7
        with open(path, "w") as f:
            f.write("27\n" + json.dumps(body))
        self.restart()
        self.program.wait_log(f"] Model 42 is not found, using model 0 | {self.SERIAL}_LEFT\n")
        states = self.device_states(self.open_events())
        self.wait_connected(states, "left")
        self.assertNotIn("Model 7 is not found", self.program.log())
        # The glove's settings are saved again; the stored indices stay as they were.
        self.command("fennick2_set_splay_gain", {"id": self.SERIAL, "isLeft": True, "value": 1.25})
        section = self.saved_config("the new splay gain", lambda c: self.glove_config(c, "left")["hand"][
            "splay_gain"] == 1.25)
        self.assertEqual([self.glove_config(section, hand)["hand"]["zephra_model_idx"] for hand in ("left", "right")],
                         [42, 7])
        self.assertEqual(dongle.process.poll(), None)


if __name__ == "__main__":
    unittest.main()
