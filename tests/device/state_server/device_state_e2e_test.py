"""The device-state server of the real program, as the front end reaches it: the port
and key come with the announcement on the bridge's event socket; a client that sends
the key gets about sixty states a second in the document's own form; a client that
does not (wrong key, a binary message, no key in time) is dropped and the next one is
served. Runs the program without a display, with the simulated dongle for a glove."""
import time
import unittest

from support.device_road import NO_DEVICE, DeviceRoadTest, WebSocket, link_without_ping, selected


class Nullable:
    """A record that may be written null."""

    def __init__(self, keys):
        self.keys = keys


# The document's records with their keys in field order; None: a value whose inner form
# is not a record of the device state (numbers, texts, enumerations, configuration).
Q = {"w": None, "x": None, "y": None, "z": None}
THUMB = {"splay": None, "cmc": Q, "mcp": Q, "ip": Q, "flex": {"cmc": None, "mcp": None, "ip": None}}
FINGER = {"splay": None, "cmc": Q, "mcp": Q, "pip": Q, "dip": Q, "flex": {"mcp": None, "pip": None, "dip": None}}
SKELETON = {"thumb": THUMB, "index": FINGER, "middle": FINGER, "ring": FINGER, "little": FINGER}
VERSION = Nullable({"major": None, "minor": None})
LINK = {"id": None, "connection": None, "version": VERSION, "ping": None, "battery": None, "is_charging": None,
        "sleep_dur": None}
SENSOR = {"proximal_little": None, "distal": None, "proximal_thumb": None}
BUTTONS = ["thumb", "index", "three", "trigger", "joystick", "body", "bottom", "top", "system", "trackpad_top",
           "trackpad_bottom"]
CONTROLLER = {
    "general": {"button_a": None, "button_b": None, "button_sys": None,
                "joystick": {"button": None, "x": None, "y": None},
                "trackpad": {"button": None, "force": None, "x": None, "y": None},
                "trigger": {"button": None, "value": None}, "grip": {"button": None, "value": None, "force": None}},
    "gesture": None, "is_enabled": None, "is_hand_holding": None, "is_finger_bending_disabled": None,
    "trigger_button_value": None,
    "adjustable_input_values": {"thumb": None, "index": None, "three_fingers": None, "trigger": None},
    "input_values_bool": dict.fromkeys(BUTTONS),
}
HAND = {"device": LINK, "is_haptics_stable": None, "pose": SKELETON, "pose_vrm": SKELETON,
        "candidate_poses": Nullable([{"model_idx": None, "pose": SKELETON}]),
        "finger_sensors": {"thumb": SENSOR, "index": SENSOR, "middle": SENSOR, "ring": SENSOR, "little": SENSOR,
                           "thumb_cmc": None},
        "controller_state": CONTROLLER, "is_quorix_enabled": None, "paired_vr_tracker": None}
GLOVE = dict.fromkeys(["hand", "calibration_result", "controller", "haptics", "vrc"])
FENNICK2 = {
    "has_firmware_update": None, "should_downgrade_firmware": None,
    "config": {"shared": {"binding_sets": None, "external_services": None, "quick_calibration": None},
               "dongle": {"name": None, "color": None, "binding_set_preference": None}, "left": GLOVE, "right": GLOVE},
    "dongle": {"device": {"version": VERSION, "ping": None, "channel": None}},
    "left": HAND, "right": HAND, "is_gesture_fixed": None, "binding_set_id": None, "vr_tracker_pairing": None,
}
SUMMARY = {"name": None, "color": None, "channel": None, "has_firmware_update": None, "left": {"device": LINK},
           "right": {"device": LINK}}
DOCUMENT = {"device_info": [{"id": None, "summary": {"Fennick2": SUMMARY}}],
            "selected_device": Nullable({"id": None, "kind": None}),
            "selected_device_state": Nullable({"Fennick2": FENNICK2})}


class DeviceStateServer(DeviceRoadTest):
    SERIAL = "SIM-STATE-1"

    def assert_form(self, value, form, path="$"):
        """value has exactly the keys of form, in its order, all the way down."""
        if isinstance(form, Nullable):
            if value is None:
                return
            form = form.keys
        if form is None:
            return
        if isinstance(form, list):
            self.assertIsInstance(value, list, path)
            for i, item in enumerate(value):
                self.assert_form(item, form[0], f"{path}[{i}]")
            return
        self.assertIsInstance(value, dict, path)
        self.assertEqual(list(value), list(form), path)
        for key, inner in form.items():
            self.assert_form(value[key], inner, f"{path}.{key}")

    def served(self, events):
        states = self.device_states(events)
        states.wait("a first state", lambda state: True)
        return states

    def test_a_client_with_the_key_gets_about_sixty_states_a_second(self):
        self.launch()
        events = self.open_events()
        states = self.served(events)
        self.assertEqual(states.texts()[0], NO_DEVICE)
        # Nothing is announced while a client is served (one may have been on its way).
        announced = events.count()
        states.states(10)
        self.assertLessEqual(events.count(), announced + 1)

        # Counted by arrival over a two-second window: wait for the first state after it.
        start = states.times()[-1]
        states.wait("a state after the window", lambda state: states.times()[-1] > start + 2.0)
        in_window = [t for t in states.times() if start < t <= start + 2.0]
        self.assertTrue(40 <= len(in_window) / 2.0 <= 80, f"{len(in_window) / 2.0} states a second")
        self.assertTrue(all(text == NO_DEVICE for text in states.texts()))

    def test_a_plugged_glove_is_listed_selected_and_written_in_the_documents_form(self):
        self.launch()
        states = self.served(self.open_events())
        dongle = self.plug()
        state = states.wait("the glove connected", lambda s: selected(s) is not None and all(
            selected(s)[hand]["device"]["connection"] == "Connected" for hand in ("left", "right")))
        self.assert_form(state, DOCUMENT)
        self.assertEqual(state["selected_device"], {"id": self.SERIAL, "kind": "Fennick2"})
        self.assertEqual([info["id"] for info in state["device_info"]], [self.SERIAL])
        summary = state["device_info"][0]["summary"]["Fennick2"]
        self.assertEqual((summary["name"], summary["color"]), ("Fennick2", "Blue"))
        for hand in ("left", "right"):
            self.assertEqual(link_without_ping(summary[hand]["device"]), link_without_ping(selected(state)[hand]["device"]))
            self.assertEqual(summary[hand]["device"]["id"], f"{self.SERIAL}_{hand.upper()}")
        self.assertIsNone(selected(state)["left"]["candidate_poses"])

        dongle.unplug()
        states.wait("the glove gone", lambda s: s == {"device_info": [], "selected_device": None,
                                                      "selected_device_state": None})

    def test_a_second_glove_is_listed_after_the_first_which_stays_selected_and_main(self):
        self.launch()
        states = self.served(self.open_events())
        first = self.plug()
        states.wait("the first glove selected", lambda s: s["selected_device"] == {"id": self.SERIAL, "kind": "Fennick2"})
        self.plug(serial="SIM-STATE-2")
        state = states.wait("both gloves listed", lambda s: len(s["device_info"]) == 2)
        self.assertEqual([info["id"] for info in state["device_info"]], [self.SERIAL, "SIM-STATE-2"])
        self.assertEqual(state["selected_device"]["id"], self.SERIAL)
        for serial, main in [(self.SERIAL, True), ("SIM-STATE-2", False)]:
            self.assertEqual(self.call("device_is_main_handheld_controller", {"id": serial}), {"ok": True, "value": main})

        # The selected glove unplugged: nothing is selected and no glove is the main one.
        first.unplug()
        state = states.wait("the first glove gone", lambda s: [i["id"] for i in s["device_info"]] == ["SIM-STATE-2"])
        self.assertEqual((state["selected_device"], state["selected_device_state"]), (None, None))
        for serial in (self.SERIAL, "SIM-STATE-2"):
            self.assertEqual(self.call("device_is_main_handheld_controller", {"id": serial}), {"ok": True, "value": False})
        # Back while another glove is selected: it is listed again but not selected.
        self.command("device_select_device_id", {"id": "SIM-STATE-2"})
        states.wait("the second glove selected", lambda s: s["selected_device"] == {"id": "SIM-STATE-2", "kind": "Fennick2"}
                    and selected(s) is not None)
        self.plug()
        state = states.wait("the first glove back", lambda s: len(s["device_info"]) == 2)
        self.assertEqual([info["id"] for info in state["device_info"]], ["SIM-STATE-2", self.SERIAL])
        self.assertEqual(state["selected_device"]["id"], "SIM-STATE-2")

    def test_a_summary_asks_for_a_firmware_change_whenever_its_device_screen_does(self):
        # Per glove: the versions of dongle, left and right glove; whether its screen asks to
        # change the firmware (an older unit to update, a newer one to bring back).
        cases = {"SIM-FW-DOWN": ("1.0,2.3,2.3", True), "SIM-FW-UP": ("0.9,1.0,1.0", True),
                 "SIM-FW-SAME": ("1.0,1.0,1.0", False)}
        self.launch()
        states = self.served(self.open_events())
        for serial, (versions, _) in cases.items():
            self.plug("--versions", versions, serial=serial)

        def known(info):
            hands = [info["summary"]["Fennick2"][hand]["device"] for hand in ("left", "right")]
            return all(hand["connection"] == "Connected" and hand["version"] is not None for hand in hands)
        state = states.wait("every glove's versions known", lambda s: len(s["device_info"]) == len(cases)
                            and all(known(info) for info in s["device_info"]))
        for info in state["device_info"]:
            self.assertEqual(info["summary"]["Fennick2"]["has_firmware_update"], cases[info["id"]][1], info["id"])
        # What the card shows is what the selected device's screen reads.
        for serial in cases:
            self.command("device_select_device_id", {"id": serial})
            state = states.wait(f"{serial} selected", lambda s: s["selected_device"] == {"id": serial, "kind": "Fennick2"}
                                and selected(s) is not None and known(next(i for i in s["device_info"] if i["id"] == serial)))
            state = states.wait("the next state", lambda s: True)
            device = selected(state)
            summary = next(i for i in state["device_info"] if i["id"] == serial)["summary"]["Fennick2"]
            self.assertEqual(summary["has_firmware_update"],
                             device["has_firmware_update"] or device["should_downgrade_firmware"], serial)

    def test_refused_clients_are_dropped_and_the_next_one_is_served(self):
        self.launch()
        events = self.open_events()
        key = events.announcement()["key"]
        port = events.announcement()["port"]
        refusals = {"a wrong key": lambda c: c.send("0" * 36), "the key in upper case": lambda c: c.send(key.upper()),
                    "the key and a line break": lambda c: c.send(key + "\n"),
                    "the key as a binary message": lambda c: c.send_binary(key.encode())}
        for what, send in refusals.items():
            with self.subTest(what):
                refused = WebSocket(port)
                send(refused)
                self.assertTrue(refused.closed_by_server(), what)
                refused.close()
                # The next client is served: its socket closed without a Close message
                # ends its session at the next failed send.
                served = self.served(events)
                self.assertEqual(served.texts()[0], NO_DEVICE)
                served.close()
        self.program.wait_log("ERROR tessaron::device] WS session ended\n")
        self.assertNotIn(key, self.program.log())

    def test_a_client_that_sends_no_key_does_not_hold_up_the_next(self):
        self.launch()
        events = self.open_events()
        announced = events.announcement()
        silent = WebSocket(announced["port"])
        began = time.monotonic()
        # The next client with the key is served at once, while the first still has time.
        waiting = WebSocket(announced["port"])
        waiting.send(announced["key"])
        self.assertEqual(waiting.next(), NO_DEVICE)
        self.assertLess(time.monotonic() - began, 3.0, "held up by the client without the key")
        # It was not chosen: it is closed, not kept waiting for a key.
        self.assertTrue(silent.closed_by_server())
        waiting.close()
        silent.close()


if __name__ == "__main__":
    unittest.main()
