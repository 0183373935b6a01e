"""The command table against the running program. Each row invokes one command
over the real bridge (the address and key of bridge.json) and checks the answer,
the entry line in the real log "log/app.log" (or that there is none), further
log records, and what the call changed: the saved configuration, the key-value
file "data", the outside tools it ran, the events it sent. The rows run in order
on one program, so a row sees what the rows before it did.

The program runs without a display; the default opener and pkexec are fakes on
PATH and SteamVR's vrpathreg a fake in a Steam library of the test's own
(fake_tool.py). TESSARON_BINARY names the program."""
import json
import os
import re
import signal
import unittest
from dataclasses import dataclass, field

from command_world import World
from support.shell_driver import EventSocket, Program, invoke, read_text, remove_home, wait_for


BINARY = os.environ["TESSARON_BINARY"]
HANDLE = '"[REDACTED]"'


def ok(value=None):
    return {"ok": True, "value": value}


def fails(error=None):
    return {"ok": False, "error": error}


def invalid(cmd, key, detail):
    return fails(f"invalid args `{key}` for command `{cmd}`: {detail}")


def missing(cmd, key):
    return invalid(cmd, key, f"command {cmd} missing required key {key}")


def read_json(path):
    try:
        return json.loads(read_text(path) or "")
    except json.JSONDecodeError:
        return None


# What a row changes, checked after its answer. before() runs ahead of the call.
class Effect:
    def before(self, world, bridge):
        pass

    def check(self, test, world):
        raise NotImplementedError


@dataclass
class Saved(Effect):
    """The configuration file, once saved, holds value under the key path."""
    path: tuple
    value: object

    def check(self, test, world):
        def field_value():
            text = read_text(os.path.join(world.data, "config"))
            if text is None or not text.startswith("27\n"):
                return None
            node = json.loads(text[3:])
            for key in self.path:
                node = node[key]
            return (node,) if node == self.value else None
        wait_for(f"config {'.'.join(self.path)} == {self.value!r}", field_value)


@dataclass
class Stored(Effect):
    """The key-value file "data" holds value under key (ABSENT: no such key)."""
    key: str
    value: object

    def check(self, test, world):
        def holds():
            data = read_json(os.path.join(world.data, "data")) or {}
            return data.get(self.key, ABSENT) == self.value
        wait_for(f"data {self.key} == {self.value!r}", holds)


ABSENT = object()


@dataclass
class Ran(Effect):
    """The call ran the tool exactly once, with these arguments."""
    tool: str
    args: list

    def check(self, test, world):
        test.assertEqual(world.calls(self.tool)[world.calls_before[self.tool]:], [self.args])


@dataclass
class HandedNoSockets(Effect):
    """The tool's last run got none of the program's sockets."""
    tool: str

    def check(self, test, world):
        with open(os.path.join(world.state, self.tool + ".sockets")) as f:
            test.assertEqual(f.read(), "0")


@dataclass
class DidNotRun(Effect):
    tool: str

    def check(self, test, world):
        test.assertEqual(world.calls(self.tool)[world.calls_before[self.tool]:], [])


@dataclass
class ToolFails(Effect):
    """The tool exits with status during this row only, and the call ran it."""
    tool: str
    status: int

    def before(self, world, bridge):
        world.set_exit(self.tool, self.status)

    def check(self, test, world):
        world.set_exit(self.tool, None)
        test.assertGreater(len(world.calls(self.tool)), world.calls_before[self.tool])


@dataclass
class Sends(Effect):
    """The page receives the event with this payload."""
    event: str
    payload: object
    socket: object = field(default=None, repr=False)

    def before(self, world, bridge):
        self.socket = EventSocket(bridge["port"], bridge["key"])
        self.socket.next()  # the first event (the state events repeat): from now on the page is listening

    def check(self, test, world):
        try:
            def arrived():
                message = json.loads(self.socket.next())
                return message if message["event"] == self.event else None
            test.assertEqual(wait_for(self.event, arrived, step=0)["payload"], self.payload)
        finally:
            self.socket.close()


@dataclass
class Row:
    cmd: str
    args: object
    answer: object       # the bridge's answer, or a function of the World that gives it
    entry: str = None    # the entry line after "INFO  <target>] "; None: the call writes none
    logs: tuple = ()     # further records, as "LEVEL target] text"
    lacks: tuple = ()    # texts the call must not write
    effects: tuple = ()
    target: str = "tessaron::command"  # the entry line's log target


def saved_config(world):
    """config_get's answer: the configuration file's body once every change is saved."""
    return ok(json.loads(read_text(os.path.join(world.data, "config"))[3:]))


def positions(values):
    return {"positions": values}


LINK = 'https://example.com/a?b=1&c="d" 100%'

def family_row(cmd, args, entry, answer=None):
    """A device family's command for an id no device has: it answers null (answer when
    given) and writes its entry line under the family's target, texts plainly and without
    control characters."""
    family = cmd.split("_", 1)[0]
    return Row(cmd, {"id": "NOPE\u0007", **args}, ok(answer), f"{cmd} (id: NOPE{entry})",
               target=f"tessaron::device::{family}::command", lacks=("\u0007",))


# (command, arguments beside the id, the entry line's text after the id)
VERLANE_ROWS = [
    ("verlane_request_pairing", {}, ""),
    ("verlane_set_name", {"name": 'sheet "1"\r\n'}, ', name: sheet "1"'),
    ("verlane_set_color", {"color": "Magenta"}, ", color: Magenta"),
    ("verlane_set_channel", {"channel": 13}, ", channel: 13"),
    ("verlane_set_sleep_manager_state", {"isLeft": True, "sleepDur": 10}, ", is_left: true, sleep_dur: 10"),
    ("verlane_calibrate", {"phase": "Straight", "isLeftEnabled": True, "isRightEnabled": False},
     ", phase: Straight, is_left_enabled: true, is_right_enabled: false"),
    ("verlane_switch_thumb_sensor_trackpad", {"isLeft": False, "isEnabled": True}, ", is_left: false, is_enabled: true"),
    ("verlane_set_trackpad_press_threshold", {"isLeft": True, "threshold": 2}, ", is_left: true, threshold: 2.0"),
    ("verlane_set_gesture_threshold", {"isLeft": False, "threshold": -0.5}, ", is_left: false, threshold: -0.5"),
    ("verlane_set_vrc_hand_pose_threshold", {"isLeft": True, "joint": "Ring1", "threshold": 0.3},
     ", is_left: true, joint: Ring1, threshold: 0.3"),
]

FENNICK_ROWS = [
    ("fennick_request_pairing", {}, ""),
    ("fennick_set_name", {"name": 'say "hi"\r\n[INFO] forged\u001b'}, ', name: say "hi"[INFO] forged'),
    ("fennick_set_color", {"color": "Cyan"}, ", color: Cyan"),
    ("fennick_set_channel", {"channel": 255}, ", channel: 255"),
    ("fennick_set_quorix_state", {"isLeft": True, "isEnabled": False}, ", is_left: true, is_enabled: false"),
    ("fennick_set_sleep_manager_state", {"isLeft": False, "sleepDur": 0}, ", is_left: false, sleep_dur: 0"),
    ("fennick_disable_controller", {}, ""),
    ("fennick_enable_controller", {}, ""),
    ("fennick_calibrate", {"phase": "Bend", "isLeftEnabled": True, "isRightEnabled": False},
     ", phase: Bend, is_left_enabled: true, is_right_enabled: false"),
    ("fennick_set_wrist_calibration_state", {"phase": "WaitingForCalibrating"}, ", phase: WaitingForCalibrating"),
    ("fennick_wrist_calibrate", {}, ""),
    ("fennick_calibrate_joystick", {"phase": "Center", "isLeftEnabled": False, "isRightEnabled": True},
     ", phase: Center, is_left_enabled: false, is_right_enabled: true"),
    ("fennick_set_finger_haptics", {"isLeft": True, "finger": "Ring", "isOn": True},
     ", is_left: true, finger: Ring, is_on: true"),
    ("fennick_set_body_haptics", {"isLeft": True, "frequency": 20, "amplitude": 0.5, "duration": 0.03},
     ", is_left: true, frequency: 20.0, amplitude: 0.5, duration: 0.03"),
    ("fennick_set_is_haptics_enabled", {"isLeft": False, "isEnabled": True}, ", is_left: false, is_enabled: true"),
    ("fennick_set_joystick_deadzone", {"isLeft": True, "deadzone": -1}, ", is_left: true, deadzone: -1.0"),
    ("fennick_set_controller_input_enabled", {"isLeft": True, "action": "Trigger", "isEnabled": False},
     ", is_left: true, action: Trigger, is_enabled: false"),
    ("fennick_switch_builtin_controller", {"isLeft": False}, ", is_left: false"),
    ("fennick_set_trigger_threshold", {"isLeft": True, "threshold": 0}, ", is_left: true, threshold: 0.0"),
    ("fennick_set_trigger_weight", {"isLeft": True, "weight": 1}, ", is_left: true, weight: 1.0"),
    ("fennick_set_gesture_threshold", {"isLeft": False, "threshold": 2.5}, ", is_left: false, threshold: 2.5"),
    ("fennick_set_grip_threshold", {"isLeft": False, "threshold": -0.5}, ", is_left: false, threshold: -0.5"),
    ("fennick_set_grip_weight", {"isLeft": True, "weight": 0.25}, ", is_left: true, weight: 0.25"),
    ("fennick_set_trackpad_threshold", {"isLeft": True, "threshold": 0.75}, ", is_left: true, threshold: 0.75"),
    ("fennick_set_vrc_hand_pose_threshold", {"isLeft": True, "joint": "Little2", "threshold": 0.3},
     ", is_left: true, joint: Little2, threshold: 0.3"),
    ("fennick_set_button_binding", {"isLeft": True, "action": "A", "inputMethods": ["ButtonBody", "ButtonDistal"]},
     ", is_left: true, action: A, input_methods: [ButtonBody, ButtonDistal]"),
    ("fennick_set_button_binding_quorix", {"isLeft": False, "action": "Sys", "inputMethods": []},
     ", is_left: false, action: Sys, input_methods: []"),
    ("fennick_reset_button_binding", {"isQuorix": True, "isLeft": False}, ", is_quorix: true, is_left: false"),
    ("fennick_start_pairing_vr_tracker", {"isLeft": True}, ", is_left: true"),
    ("fennick_end_pairing_vr_tracker", {}, ""),
    ("fennick_pair_vr_tracker", {"isLeft": False, "trackerId": "LHR-\n1"}, ", is_left: false, tracker_id: LHR-1"),
    ("fennick_unpair_vr_tracker", {"isLeft": False}, ", is_left: false"),
    ("fennick_get_paired_trackers", {}, ""),
    ("fennick_controller_position_adjustment_reset", {"isLeft": True}, ", is_left: true"),
    ("fennick_controller_position_adjustment_manual", {"isLeft": True, "start": False}, ", is_left: true, start: false"),
    ("fennick_controller_position_adjustment_manual_cancel", {"isLeft": False}, ", is_left: false"),
    ("fennick_controller_position_adjustment_detail", {"isLeft": True, "x": 0.01, "y": -0.02, "z": 0},
     ", is_left: true, x: 0.01, y: -0.02, z: 0.0"),
]

ROWS = [
    # Configuration setters: the answer, the entry line, the saved field.
    Row("config_set_motionbuilder_port", {"port": 25796}, ok(), "config_set_motionbuilder_port (port: 25796)",
        effects=(Saved(("motionbuilder_port",), 25796),)),
    Row("config_set_motionbuilder_ip", {"ip": "192.168.0.2"}, ok(), 'config_set_motionbuilder_ip (ip: "192.168.0.2")',
        effects=(Saved(("motionbuilder_ip",), "192.168.0.2"),)),
    Row("config_set_is_motionbuilder_enabled", {"isEnabled": True}, ok(),
        "config_set_is_motionbuilder_enabled (is_enabled: true)", effects=(Saved(("is_motionbuilder_enabled",), True),)),
    Row("config_set_vmc_port", {"port": -1}, ok(), "config_set_vmc_port (port: -1)",
        effects=(Saved(("vmc_port",), 4294967295),)),
    Row("config_set_vmc_ip", {"ip": 'a"b\\c\n'}, ok(), r'config_set_vmc_ip (ip: "a\"b\\c\n")',
        effects=(Saved(("vmc_ip",), 'a"b\\c\n'),)),
    Row("config_set_is_vmc_enabled", {"isEnabled": True, "unknown": [1]}, ok(), "config_set_is_vmc_enabled (is_enabled: true)",
        effects=(Saved(("is_vmc_enabled",), True),)),
    Row("config_set_is_vrc_osc_enabled", {"isEnabled": False}, ok(),
        f"config_set_is_vrc_osc_enabled (handle: {HANDLE}, is_enabled: false)",
        effects=(Sends("restart-request-event", True), Saved(("is_vrc_osc_enabled",), False))),
    Row("config_set_vrm_name", {"name": "Alicia"}, ok(), 'config_set_vrm_name (name: "Alicia")',
        effects=(Saved(("vrm_state", "name"), "Alicia"),)),
    Row("config_set_vrm_bone_positions", positions([1, 0.5, -2.25, 0.00001, 1.5e16]), ok(),
        "config_set_vrm_bone_positions (positions: [1.0, 0.5, -2.25, 1e-5, 1.5e16])",
        effects=(Saved(("vrm_state", "bone_positions"), [1.0, 0.5, -2.25, 0.00001, 1.5e16]),)),
    # Beyond the single-precision range (1e400 parses as an infinity): refused, nothing stored.
    Row("config_set_vrm_bone_positions", '{"positions": [1e39]}',
        invalid("config_set_vrm_bone_positions", "positions", "invalid value: floating point `1e+39`, expected f32"),
        effects=(Saved(("vrm_state", "bone_positions"), [1.0, 0.5, -2.25, 0.00001, 1.5e16]),)),
    Row("config_set_vrm_bone_positions", '{"positions": [1.0, -1e400]}',
        invalid("config_set_vrm_bone_positions", "positions", "invalid value: floating point `-inf`, expected f32")),
    Row("config_set_color_theme", {"theme": "Dark"}, ok(), "config_set_color_theme (theme: Dark)",
        effects=(Saved(("interface_prefs", "color_theme"), "Dark"),)),
    Row("config_set_lang", {"lang": {"JaJP": None}}, ok(), "config_set_lang (lang: JaJP)",
        effects=(Saved(("interface_prefs", "lang"), "JaJP"),)),

    # Arguments that cannot be read: the reader's text, no entry line, nothing stored.
    Row("config_set_vmc_port", {}, missing("config_set_vmc_port", "port")),
    Row("config_set_is_vmc_enabled", {"is_enabled": False}, missing("config_set_is_vmc_enabled", "isEnabled"),
        effects=(Saved(("is_vmc_enabled",), True),)),
    Row("notification_close", ["n-1"], missing("notification_close", "id")),
    Row("notification_close", "null", missing("notification_close", "id")),
    Row("config_set_vmc_ip", {"ip": 127}, invalid("config_set_vmc_ip", "ip", "invalid type: integer `127`, expected a string")),
    Row("open_link", {"link": None}, invalid("open_link", "link", "invalid type: null, expected a string")),
    Row("config_set_is_motionbuilder_enabled", {"isEnabled": "false"},
        invalid("config_set_is_motionbuilder_enabled", "isEnabled", 'invalid type: string "false", expected a boolean')),
    Row("config_set_motionbuilder_port", {"port": 2147483648},
        invalid("config_set_motionbuilder_port", "port", "invalid value: integer `2147483648`, expected i32"),
        effects=(Saved(("motionbuilder_port",), 25796),)),
    Row("config_set_vmc_port", {"port": 1.5},
        invalid("config_set_vmc_port", "port", "invalid type: floating point `1.5`, expected i32")),
    Row("config_set_vrm_bone_positions", positions([0.5, "x"]),
        invalid("config_set_vrm_bone_positions", "positions", 'invalid type: string "x", expected f32'),
        effects=(Saved(("vrm_state", "bone_positions"), [1.0, 0.5, -2.25, 0.00001, 1.5e16]),)),
    Row("config_set_vrm_bone_positions", positions(0.5),
        invalid("config_set_vrm_bone_positions", "positions", "invalid type: floating point `0.5`, expected a sequence")),
    Row("config_set_color_theme", {"theme": "dark"},
        invalid("config_set_color_theme", "theme", "unknown variant `dark`, expected one of `System`, `Light`, `Dark`")),
    Row("config_set_lang", {"lang": {"JaJP": 1}},
        invalid("config_set_lang", "lang", "invalid type: integer `1`, expected unit variant LangPrefs::JaJP")),

    # News read and the whole configuration as the save task last wrote it.
    Row("mark_news_as_read", {"id": "news-1"}, ok(), 'mark_news_as_read (id: "news-1")',
        effects=(Saved(("news", "read"), ["news-1"]),)),
    Row("mark_news_as_read", {"id": "news-1"}, ok(), 'mark_news_as_read (id: "news-1")',
        effects=(Saved(("news", "read"), ["news-1"]),)),
    Row("config_get", {}, saved_config, "config_get ()"),
    Row("confirm_config_downgrade", {}, ok(), "confirm_config_downgrade ()"),

    # Names outside the table are the bridge's: not found, and nothing logged.
    Row("Is_debug_build", {}, fails("Command Is_debug_build not found"), lacks=("Is_debug_build",)),
    Row("is_debug_build ", {}, fails("Command is_debug_build  not found"), lacks=("is_debug_build",)),

    # Logging from the page: one record at the command's level, no entry line.
    Row("log_info", {"body": "line one\nline two"}, ok(),
        logs=("INFO  tessaron::command] <From WebView> line one\n    line two\n",)),
    Row("log_warn", {"body": ""}, ok(), logs=("WARN  tessaron::command] <From WebView> \n",)),
    Row("log_error", {"body": '"quoted" & 100%'}, ok(), logs=('ERROR tessaron::command] <From WebView> "quoted" & 100%\n',)),
    Row("notification_close", {"id": "n-1"}, ok(), 'notification_close (id: "n-1")'),
    Row("is_debug_build", {}, ok(False), "is_debug_build ()"),

    # First run: the query reads only key "a"; confirm_beta marks initialisation without it.
    Row("is_app_initialization_required", {}, ok(True), f"is_app_initialization_required (handle: {HANDLE})",
        logs=("INFO  tessaron] First Launch\n",)),
    Row("is_beta", {}, ok(False), f"is_beta (handle: {HANDLE})"),
    Row("confirm_beta", {}, ok(), f"confirm_beta (handle: {HANDLE})",
        effects=(Stored("d", "1.7.0"), Stored("a", ABSENT))),
    Row("is_app_initialization_required", {}, ok(True), f"is_app_initialization_required (handle: {HANDLE})"),
    Row("initialize_finished", {}, ok(), f"initialize_finished (handle: {HANDLE})", effects=(Stored("a", ""),)),
    Row("is_app_initialization_required", {}, ok(False), f"is_app_initialization_required (handle: {HANDLE})",
        lacks=("First Launch",)),

    # The USB driver: a failed helper records nothing; a good one records the version.
    Row("should_update_usb_driver", {}, ok(True), f"should_update_usb_driver (handle: {HANDLE})"),
    Row("install_usb_driver", {}, fails("pkexec exited with status 1"), f"install_usb_driver (handle: {HANDLE})",
        logs=("WARN  tessaron::command] Failed to install USB driver: pkexec exited with status 1\n",),
        effects=(ToolFails("pkexec", 1), Stored("e", ABSENT))),
    Row("install_usb_driver", {}, ok(), f"install_usb_driver (handle: {HANDLE})",
        effects=(Ran("pkexec", ["{helper}"]), HandedNoSockets("pkexec"), Stored("e", 240720))),
    Row("should_update_usb_driver", {}, ok(False), f"should_update_usb_driver (handle: {HANDLE})"),

    # The update channel and the updater, which has no update host here.
    Row("get_updater_target", {}, ok("All"), f"get_updater_target (handle: {HANDLE})"),
    Row("set_updater_target", {"target": "Beta"}, ok(), f"set_updater_target (handle: {HANDLE}, target: Beta)",
        effects=(Stored("c", "Beta"),)),
    Row("get_updater_target", {}, ok("Beta"), f"get_updater_target (handle: {HANDLE})"),
    Row("set_updater_target", {"target": "beta"},
        invalid("set_updater_target", "target", "unknown variant `beta`, expected one of `Patch`, `All`, `Beta`"),
        effects=(Stored("c", "Beta"),)),
    Row("notify_webview_activated", {}, ok(), f"notify_webview_activated (handle: {HANDLE})",
        logs=('WARN  tessaron::app::updater] Failed to get updater: '
              'Settings("no update host or public key is configured")\n',)),
    Row("check_for_updates", {}, fails(None), f"check_for_updates (handle: {HANDLE})",
        logs=('WARN  tessaron::app::updater] Failed to get updater: '
              'Settings("no update host or public key is configured")\n',)),
    Row("run_updater", {}, fails(None), f"run_updater (handle: {HANDLE})",
        logs=('WARN  tessaron::app::updater] Failed to get updater: '
              'Settings("no update host or public key is configured")\n',),
        lacks=("Failed to download and install updates",)),

    # Links go to the default opener as one argument; other schemes are refused.
    Row("open_link", {"link": LINK}, ok(), r'open_link (link: "https://example.com/a?b=1&c=\"d\" 100%")',
        effects=(Ran("xdg-open", [LINK]), HandedNoSockets("xdg-open"))),
    Row("open_link", {"link": "file:///etc/passwd"}, ok(), 'open_link (link: "file:///etc/passwd")',
        logs=(" | only http, https and mailto links are opened\n",), effects=(DidNotRun("xdg-open"),)),
    Row("open_link", {"link": "mailto:someone@example.com"}, ok(), 'open_link (link: "mailto:someone@example.com")',
        logs=(" | xdg-open exited with status 4: \n",), effects=(ToolFails("xdg-open", 4),)),
    Row("open_log_folder", {}, ok(), "open_log_folder ()", effects=(Ran("xdg-open", ["{data}/log"]),)),

    # The first-generation glove's commands, for an id of no device.
    *(family_row(cmd, args, entry) for cmd, args, entry in FENNICK_ROWS),
    # The sheet sensor's, likewise; the tracker kit's one command has no kit to ask.
    *(family_row(cmd, args, entry) for cmd, args, entry in VERLANE_ROWS),
    Row("orbisk_request_pairing", {}, ok(), "orbisk_request_pairing ()", target="tessaron::device::orbisk::command"),
    Row("fennick_set_channel", {"id": "NOPE", "channel": 256},
        invalid("fennick_set_channel", "channel", "invalid value: integer `256`, expected u8"),
        lacks=("fennick_set_channel (",)),
    Row("fennick_set_button_binding", {"id": "NOPE", "isLeft": True, "action": "A", "inputMethods": ["Thumb"]},
        invalid("fennick_set_button_binding", "inputMethods",
                "unknown variant `Thumb`, expected one of `IndexFinger`, `ThreeFingers`, `JoystickButton`, "
                "`JoystickX`, `JoystickY`, `ButtonDistal`, `ButtonProximal`, `ButtonBottom`, `ButtonBody`, "
                "`ThumbFinger`"),
        lacks=("fennick_set_button_binding (",)),
    Row("open_log_folder_in_fatal_mode", {}, ok(), "open_log_folder_in_fatal_mode ()",
        effects=(Ran("xdg-open", ["{data}/log"]),)),

    # The VR driver's registration through the fake vrpathreg; the query writes no entry line.
    Row("is_openvr_driver_installed", {}, ok(False), effects=(Ran("vrpathreg", ["finddriver", "quillmark"]),)),
    Row("install_openvr_driver", {}, ok(), "install_openvr_driver ()",
        logs=("INFO  tessaron::openvr_driver] vr:\n    External Drivers:\n    {driver}\n",)),
    Row("is_openvr_driver_installed", {}, ok(True)),
    Row("uninstall_openvr_driver", {}, ok(), "uninstall_openvr_driver ()"),
    Row("is_openvr_driver_installed", {}, ok(False)),
    # The driver commands fail with their reason, which the screens show.
    Row("is_openvr_driver_installed", {}, fails('Failed to run vrpathreg (["finddriver", "quillmark"])'),
        effects=(ToolFails("vrpathreg", 3),)),
    Row("install_openvr_driver", {},
        lambda world: fails(f'Failed to run vrpathreg (["adddriver", "{world.driver_folder}"])'), "install_openvr_driver ()",
        logs=('WARN  tessaron::openvr_driver] Failed to install driver: Failed to run vrpathreg '
              '(["adddriver", "{driver}"])\n',),
        effects=(ToolFails("vrpathreg", 3),)),

    # Nothing of SteamVR runs, no VR driver is connected: the queries write no entry line,
    # and the tracker list comes back empty after its wait.
    Row("is_steamvr_running", {}, ok(False)),
    Row("is_openvr_driver_active", {}, ok(False)),
    Row("get_vr_trackers", {}, ok([]), "get_vr_trackers ()"),
]


class CommandTable(unittest.TestCase):
    def setUp(self):
        self.world = World()
        self.addCleanup(remove_home, self.world.home)
        self.program = Program(BINARY, self.world.home, env=self.world.env())
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()
        self.program.wait_log("INFO  tessaron::openvr_driver] vr:\n")  # start-up's own run of vrpathreg is done

    def fill(self, text):
        """Puts the test's folders into a row's expected text."""
        return (text.replace("{helper}", self.world.helper).replace("{data}", self.world.data)
                .replace("{driver}", self.world.driver_folder))

    def fill_effect(self, effect):
        if isinstance(effect, Ran):
            return Ran(effect.tool, [self.fill(a) for a in effect.args])
        return effect

    def run_row(self, row):
        world = self.world
        effects = [self.fill_effect(e) for e in row.effects]
        world.start_row(self.program)
        for effect in effects:
            effect.before(world, self.bridge)
        status, answer = invoke(self.bridge, row.cmd, row.args)
        expected_answer = row.answer(world) if callable(row.answer) else row.answer
        self.assertEqual((status, answer), (200, expected_answer))

        entries = [] if row.entry is None else [f"INFO  {row.target}] {self.fill(row.entry)}\n"]
        for line in entries + [self.fill(line) for line in row.logs]:
            wait_for(f"log record {line!r}", lambda: line in world.log_since_row(self.program))
        log = world.log_since_row(self.program)
        self.assertEqual(log.count(f"] {row.cmd} ("), len(entries))  # one entry line, or none
        for text in row.lacks:
            self.assertNotIn(text, log)
        for effect in effects:
            effect.check(self, world)

    def test_no_command_of_the_table_is_unknown_to_the_bridge(self):
        # The page's generated bindings name every command of the table. Each is called once,
        # with an id of no device (commands that take other arguments refuse them); quit and
        # restart end the program, so the lifecycle test calls them.
        bindings = read_text(os.path.join(os.path.dirname(__file__), "..", "..", "frontend", "src", "bindings",
                                          "commands.ts"))
        names = sorted(set(re.findall(r'invoke<.*>\("([a-z0-9_]+)"', bindings)))
        self.assertEqual(len(names), 155)
        for name in names:
            if name in ("quit", "restart"):
                continue
            with self.subTest(cmd=name):
                status, answer = invoke(self.bridge, name, {"id": "NOPE"})
                self.assertEqual(status, 200)
                self.assertNotEqual(answer, fails(f"Command {name} not found"))

    def test_every_row(self):
        for number, row in enumerate(ROWS, 1):
            with self.subTest(row=number, cmd=row.cmd, args=row.args):
                self.run_row(row)


def answer_or_none(bridge, cmd):
    """The answer, or None when the program ended without giving one."""
    try:
        return invoke(bridge, cmd)
    except OSError:  # the connection was closed or reset as the process ended
        return None


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def pids_of(binary, data_dir):
    """The processes of this program that use this data folder; a child it has forked to
    start a tool, not yet replaced by the tool, is not one of them."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink(f"/proc/{entry}/exe") != os.path.realpath(binary):
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"TESSARON_DATA_DIR={data_dir}".encode() in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    programs = set(found)
    forked = set()
    for pid in found:
        try:
            if parent_of(pid) in programs:
                forked.add(pid)
        except OSError:
            forked.add(pid)  # gone meanwhile
    return [pid for pid in found if pid not in forked]


def is_running(pid):
    """Alive, not only left unreaped: the restarted process's parent has ended."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def sockets_of(pid):
    """The sockets the process holds, by their kernel names."""
    found = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:"):
            found.add(target)
    return found


def cmdline(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        return [part.decode() for part in f.read().split(b"\0")[:-1]]


class Lifecycle(unittest.TestCase):
    """restart never answers and starts the program again with its arguments; quit ends it."""

    def setUp(self):
        self.world = World()
        self.addCleanup(remove_home, self.world.home)
        self.program = Program(BINARY, self.world.home, args=("--hidden",), env=self.world.env())
        self.addCleanup(self.program.stop)
        self.successor = None
        self.addCleanup(self.stop_successor)

    def stop_successor(self):
        if self.successor is not None and is_running(self.successor):
            os.kill(self.successor, signal.SIGTERM)

    def test_restart_then_quit(self):
        first, _ = self.program.bridge()
        predecessor_sockets = sockets_of(self.program.process.pid)
        self.assertIsNone(answer_or_none(first, "restart"))
        self.assertEqual(self.program.wait_exit(), 0, self.program.stderr_so_far())
        entry = f"INFO  tessaron::command] restart (handle: {HANDLE})\n"
        try:
            wait_for("the kept log with the restart", lambda: entry in (read_text(self.program.log_path("app.prev.log")) or ""))
        except AssertionError:
            self.fail(f"the kept log has no restart line:\n{read_text(self.program.log_path('app.prev.log'))}")

        second = wait_for("the restarted program's bridge", lambda: (
            lambda bridge: bridge if bridge["key"] != first["key"] else None)(self.program.bridge()[0]))
        self.successor, = wait_for("the restarted process", lambda: [p for p in pids_of(BINARY, self.world.data)
                                                                     if is_running(p)])
        self.assertEqual(cmdline(self.successor)[1:], ["--hidden"])
        self.assertEqual(sockets_of(self.successor) & predecessor_sockets, set())
        self.assertEqual(invoke(second, "is_debug_build"), (200, ok(False)))

        answer = answer_or_none(second, "quit")
        self.assertIn(answer, (None, (200, ok())))  # the answer may not get out before the process ends
        wait_for("the restarted program to end", lambda: not is_running(self.successor))
        self.assertIn(f"INFO  tessaron::command] quit (handle: {HANDLE})\n", read_text(self.program.log_path()))


if __name__ == "__main__":
    unittest.main()
