"""The link to the companion VR driver through the real program without a display: the
simulated dongle's gloves go to a driver double over the two real sockets as hand
updates about sixty times a second carrying the skeleton the device state shows, a
haptic pulse from the driver reaches the simulator as a body-haptics frame, the
tracked devices the driver reports come back from get_vr_trackers, and a driver that
reconnects is served again while a second one is refused."""
import errno
import math
import os
import struct
import threading
import time
import unittest

from support.device_road import FIST, DeviceRoadTest, invoke, selected, wait_for
from support.vr_driver_double import VrDriver, connect, pipe_path

BODY_LEFT = 0x0F
GAP = 1.5  # seconds without a driver, three times what fills the sender's queue
QUEUE = 128  # records the sender's channel holds
RECORDS_PER_TICK = 4
SPLAY_MAX = {"index": 20.0, "middle": 15.0, "ring": 10.0, "little": 7.0}


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


class VrLink(DeviceRoadTest):
    SERIAL = "SIM-VR-1"

    def driver(self):
        driver = VrDriver(os.path.join(self.home, "run"))
        self.addCleanup(driver.close)
        return driver

    def announced(self, driver, serial, since=0.0):
        driver.wait(f"{serial} announced", lambda: any(a.serial_number == serial for _, a in
                                                       driver.arms("device_announce", since)))

    def name_hands(self, driver):
        """The driver tells the program the device indices of both gloves: 1 left, 2 right."""
        self.announced(driver, f"{self.SERIAL}_LEFT")
        driver.send(1, device_serial=f"{self.SERIAL}_LEFT")
        driver.send(2, device_serial=f"{self.SERIAL}_RIGHT")
        self.program.wait_log("INFO  tessaron::device::fennick2] Update device idx (left): 1\n")
        self.program.wait_log("INFO  tessaron::device::fennick2] Update device idx (right): 2\n")

    def active(self):
        return self.call("is_openvr_driver_active")["value"]

    def test_hand_updates_carry_the_simulated_pose_about_sixty_times_a_second(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "left")
        driver = self.driver()
        self.name_hands(driver)
        state = self.hold(dongle, states, "left", FIST)

        # Four seconds, so that a late read at either end of the window counts for little.
        start = time.monotonic()
        driver.wait("four seconds of updates", lambda: time.monotonic() - start > 4.5, timeout=15)
        window = [at for at, u in driver.arms("glove_hand_update", start + 0.25) if u.device_index == 1
                  and at <= start + 4.25]
        self.assertGreater(len(window), 4 * 40, "updates of the left hand in four seconds")
        self.assertLess(len(window), 4 * 80)

        pose = selected(states.wait("a fresh state", lambda s: True))["left"]["pose"]
        self.assertEqual(pose, selected(state)["left"]["pose"], "the held pose has settled")
        _, update = [u for u in driver.arms("glove_hand_update", time.monotonic() - 0.5) if u[1].device_index == 1][-1]
        hand = update.hand_pose
        cmc = pose["thumb"]["cmc"]
        self.assertEqual([hand.thumb.x, hand.thumb.y, hand.thumb.z, hand.thumb.w],
                         [f32(cmc["x"]), f32(cmc["y"]), f32(cmc["z"]), f32(cmc["w"])])
        bent = False
        for finger, limit in SPLAY_MAX.items():
            sent, held = getattr(hand, finger), pose[finger]
            flex = held["flex"]
            self.assertEqual([sent.flex, sent.mcp, sent.pip, sent.dip],
                             [f32(flex["mcp"]), f32(flex["mcp"]), f32(flex["pip"]), f32(flex["dip"])], finger)
            if held["splay"] is None:  # not finite: the estimator's, passed on as it is
                self.assertTrue(math.isnan(sent.splay) or sent.splay in (-20.0, limit), finger)
            else:
                self.assertEqual(sent.splay, f32(min(max(-held["splay"], -20.0), limit)), finger)
            bent = bent or flex["mcp"] != 0.0
        self.assertTrue(bent, "the fist bends the fingers")
        self.assertTrue(update.HasField("controller_input"))

    def test_a_haptic_pulse_from_the_driver_reaches_the_simulator(self):
        dongle, states = self.glove_road()
        self.wait_connected(states, "left")
        driver = self.driver()
        self.name_hands(driver)
        driver.send(1, haptic={"freq": 160.0, "amp": 0.5, "dur": 0.02})
        frame = [BODY_LEFT, 160, 0, 20, 0, 127]
        wait_for("the pulse at the dongle", lambda: frame in [data for _, data in dongle.records()])
        driver.send(7, haptic={"freq": 90.0, "amp": 0.5, "dur": 0.02})  # an index no serial named
        driver.send(1, controller_input={"a_click": True})
        self.assertNotIn("Invalid message from VR", self.program.log())

    def test_trackers_the_driver_reports_come_back_from_get_vr_trackers(self):
        self.launch()
        driver = self.driver()
        answer = {}
        caller = threading.Thread(target=lambda: answer.update(invoke(self.bridge, "get_vr_trackers")[1]))
        caller.start()
        driver.wait("the request for the list", lambda: any(r.request_tracked_devices for _, r in
                                                           driver.arms("tracker_request")))
        driver.send(0, tracked_device_len=2)
        driver.send(0, tracked_device={"serial_number": "LHR-1", "model_number": "Tracker 3.0"})
        driver.send(0, tracked_device={"serial_number": "LHR-2", "model_number": "Tracker 3.0"})
        caller.join(timeout=30)
        self.assertEqual(answer, {"ok": True, "value": [{"id": "LHR-1", "model_number": "Tracker 3.0"},
                                                        {"id": "LHR-2", "model_number": "Tracker 3.0"}]})
        self.assertEqual(len(driver.arms("tracker_request")), 1, "asked once")

    def test_a_driver_that_reconnects_is_served_again_and_a_second_one_is_refused(self):
        self.glove_road()
        first = self.driver()
        self.announced(first, f"{self.SERIAL}_LEFT")
        wait_for("the driver active", self.active)
        for leaf in ("vr.tn", "tn.vr"):
            with self.assertRaises(OSError) as refused:
                connect(pipe_path(os.path.join(self.home, "run"), leaf)).close()
            self.assertEqual(refused.exception.errno, errno.ECONNREFUSED, leaf)

        first.close()
        wait_for("the driver inactive", lambda: not self.active())
        second = self.driver()
        self.announced(second, f"{self.SERIAL}_RIGHT", since=time.monotonic() - 60)
        wait_for("the driver active again", self.active)
        log = self.program.log()
        self.assertEqual(log.count("INFO  tessaron::ipc::named_pipe] A named pipe client disconnected ("), 2, log)
        self.assertEqual(log.count("INFO  tessaron::ipc::named_pipe] Disconnected ("), 1)

    def test_what_was_made_while_no_driver_was_connected_arrives_oldest_first_on_each_reconnect(self):
        self.glove_road()
        driver = self.driver()
        self.name_hands(driver)
        run = os.path.join(self.home, "run")
        writer_gone = "INFO  tessaron::ipc::named_pipe] A named pipe client disconnected (" + pipe_path(run, "tn.vr")
        for gap in range(1, 11):
            driver.close()
            wait_for("the writer to drop the driver", lambda: self.program.log().count(writer_gone) == gap)
            # Marks in what the sender makes: one request at the start of the gap, queued
            # among its first records, and one at its end, made after the queue has filled
            # and the sender waits (128 records at four a tick take about half a second).
            self.mark(gap, 0.0)
            time.sleep(GAP)
            self.mark(gap, 1.0)
            driver = VrDriver(run)
            self.addCleanup(driver.close)
            marks = lambda: [(i, m.controller_position_adjustment.detail) for i, (_, m) in enumerate(driver.received)
                             if m.WhichOneof("message") == "controller_position_adjustment"]
            driver.wait(f"both marks of gap {gap}", lambda: len(marks()) >= 2)
            (first, start), (second, end) = marks()[:2]
            self.assertEqual([(start.x, start.y), (end.x, end.y)], [(gap, 0.0), (gap, 1.0)])
            # The oldest records come first: the start mark is within the queue's first
            # records (what the writer still held at the close comes before it: on a busy
            # machine that was eight ticks), and a full queue of the gap comes before the end
            # mark, which waited behind it.
            self.assertLessEqual(first, QUEUE + RECORDS_PER_TICK,
                                 f"gap {gap}: the start mark behind {first} records")
            self.assertGreaterEqual(second, QUEUE, f"gap {gap}: the end mark behind only {second} records")

    def mark(self, gap, at):
        """A position-detail request for the left hand carrying the gap's number and its moment."""
        self.command("fennick2_controller_position_adjustment_detail",
                     {"id": self.SERIAL, "isLeft": True, "x": float(gap), "y": at, "z": 0.0})


if __name__ == "__main__":
    unittest.main()
