"""The companion VR driver's double for the browser walks: connected to the program's
sockets (run-time folder as the argument), it gives each glove the program announces a
device index, answers tracker requests as SteamVR with two trackers would (a left glove's
pairing finds the first tracker shaken, a right glove's finds none), remembers the trackers the program assigns, and prints each
request of the program as one JSON line {"kind": ..., ...}, the first {"kind": "ready"}; a
glove's first hand update under the index it was given is printed as {"kind": "hand_update"}.
With "--controller-input" it also sends every announced device its controller's inputs (the
A button held) ten times a second, as SteamVR does while it runs."""
import json
import sys
import threading
import time

from support.vr_driver_double import VrDriver

TRACKERS = [("LHR-SIM-A", "Tracker 3.0"), ("LHR-SIM-B", "Tracker 3.0")]

def shaken(serial):
    return {"tracker_id": TRACKERS[0][0]} if serial.endswith("_LEFT") else {}


def out(kind, **fields):
    print(json.dumps({"kind": kind, **fields}), flush=True)


class Steam:
    def __init__(self, driver):
        self.driver = driver
        self.serials = {}  # device index -> glove serial
        self.paired = {}  # glove serial -> tracker id
        self.updated = set()  # glove serials whose hand updates have come with their index

    def on(self, message):
        arm = message.WhichOneof("message")
        if arm == "device_announce":
            self.announce(message.device_announce.serial_number)
        elif arm == "glove_hand_update":
            # The first update of a glove under its index shows the program has taken the index.
            serial = self.serials.get(message.glove_hand_update.device_index)
            if serial and serial not in self.updated:
                self.updated.add(serial)
                out("hand_update", serial=serial)
        elif arm == "tracker_request":
            self.tracker_request(message.tracker_request)
        elif arm == "set_paired_tracker":
            s = message.set_paired_tracker
            serial = self.serials.get(s.device_index)
            self.paired[serial] = s.tracker_id
            out("set_paired_tracker", serial=serial, tracker=s.tracker_id)
        elif arm == "controller_position_adjustment":
            a = message.controller_position_adjustment
            which = a.WhichOneof("adjustment")
            value = getattr(a, which)
            if which == "detail":
                value = {axis: round(getattr(value, axis), 6) for axis in ("x", "y", "z")}
            out("position", serial=self.serials.get(a.device_index), adjustment=which, value=value)

    def announce(self, serial):
        if serial in self.serials.values():
            return
        index = len(self.serials) + 1
        self.serials[index] = serial
        self.driver.send(index, device_serial=serial)
        out("announce", serial=serial, index=index)

    def tracker_request(self, request):
        which = request.WhichOneof("request")
        if which == "start_pairing":
            serial = self.serials.get(request.start_pairing, "")
            out("start_pairing", serial=serial)
            self.driver.send(request.start_pairing, tracker_pairing_result=shaken(serial))
        elif which == "request_tracked_devices":
            out("tracked_devices")
            self.driver.send(0, tracked_device_len=len(TRACKERS))
            for serial, model in TRACKERS:
                self.driver.send(0, tracked_device={"serial_number": serial, "model_number": model})
        elif which == "paired_trackers_query":
            q = request.paired_trackers_query
            known = {side: self.paired[serial] for side, serial in (("left", q.left_serial), ("right", q.right_serial))
                     if self.paired.get(serial)}
            self.driver.send(q.device_index, paired_trackers=known)


def send_inputs(driver, steam):
    while True:
        for index in list(steam.serials):
            driver.send(index, controller_input={"a_click": True})
        time.sleep(0.1)


def main():
    driver = VrDriver(sys.argv[1])
    steam = Steam(driver)
    if "--controller-input" in sys.argv[2:]:
        threading.Thread(target=send_inputs, args=(driver, steam), daemon=True).start()
    out("ready")
    handled = 0
    while True:
        with driver.changed:
            while len(driver.received) == handled:
                driver.changed.wait()
            batch = driver.received[handled:]
            handled = len(driver.received)
        for _, message in batch:
            steam.on(message)


if __name__ == "__main__":
    main()
