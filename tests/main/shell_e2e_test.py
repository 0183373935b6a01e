"""End-to-end tests of the desktop shell: the real program under Xvfb with a private
D-Bus session. TESSARON_BINARY names the program, TESSARON_ARTIFACTS the folder for
the screenshot."""
import json
import os
import unittest

from support.shell_driver import (Display, EventSocket, Program, Tray, http, invoke, remove_home, wait_for)

BINARY = os.environ["TESSARON_BINARY"]
ARTIFACTS = os.environ.get("TESSARON_ARTIFACTS", ".")


class WithDisplay(unittest.TestCase):
    compositor = False

    def setUp(self):
        self.display = Display(compositor=self.compositor)
        self.home = Program.prepare_home()
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            program.stop()
        self.display.close()
        remove_home(self.home)

    def start(self, *args, display=True):
        program = Program(BINARY, self.home, self.display if display else None, args)
        self.programs.append(program)
        return program

    def wait_window(self, state=None):
        def ready():
            window = self.display.main_window()
            if window is None:
                return None
            return window if state is None or self.display.map_state(window) == state else None
        return wait_for(f"main window {state or ''}", ready)


class Window(WithDisplay):
    compositor = True

    def test_page_shows_its_window_which_comes_back_after_closing(self):
        program = self.start()
        bridge, mode = program.bridge()
        self.assertEqual(mode, 0o600)
        self.assertEqual(bridge["url"], f"http://127.0.0.1:{bridge['port']}/")
        window = self.wait_window("IsViewable")  # created invisible, shown by its page once loaded
        properties = self.display.properties(window)
        self.assertRegex(properties, r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0")  # no decorations
        self.assertIn("program specified minimum size: 1000 by 700", properties)
        self.assertGreaterEqual(self.display.size(window), (1000, 700))
        program.wait_log("Main window state changed: true")
        os.makedirs(ARTIFACTS, exist_ok=True)
        # The page reports itself active over the bridge, which it can only do with the key
        # injected into its window.
        program.wait_log('notify_webview_activated (handle: "[REDACTED]")')
        self.display.screenshot(os.path.join(ARTIFACTS, "main-window.png"))

        status, answer = invoke(bridge, "plugin:window|close")  # the page's own close button
        self.assertEqual((status, answer), (200, {"ok": True, "value": None}))
        wait_for("the window to close", lambda: self.display.main_window() is None)
        program.wait_log("Main window state changed: false")
        self.assertIsNone(program.process.poll())  # closing the last window does not end the program

        self.assertEqual(program.launch_again("--hidden"), 0)  # with or without --hidden
        self.wait_window("IsViewable")
        program.wait_log("Main window created")


class HiddenStart(WithDisplay):
    def test_hidden_start_stays_hidden_until_the_tray_opens_it(self):
        program = self.start("--hidden")
        window = self.wait_window()
        tray = Tray(program.process.pid)
        self.assertEqual([label for _, label in tray.items], ["Open Tessaron", "Quit"])
        # The page has loaded, asked to be shown and reported itself active: from here on
        # nothing else would show the window by itself.
        program.wait_log("Started hidden: the page's request to show window main is held back")
        program.wait_log('notify_webview_activated (handle: "[REDACTED]")')
        self.assertEqual(self.display.map_state(window), "IsUnMapped")
        tray.click("Open Tessaron")
        self.wait_window("IsViewable")
        tray.click("Quit")
        self.assertEqual(program.wait_exit(), 0)


class Startup(WithDisplay):
    def test_log_rotation_and_start_up_lines(self):
        first = self.start()
        first.wait_log("Main window state changed: true")
        self.assertFalse(os.path.exists(first.log_path("app.prev.log")))  # first start: nothing to keep
        log = first.log()
        for line in ("INFO  tessaron] Tessaron v1.7.0", "INFO  tessaron] System info: Linux ",
                     "INFO  tessaron] Resource path: /", "INFO  tessaron] Serving the page at http://127.0.0.1:"):
            self.assertIn(line, log)
        self.assertRegex(log, r"^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ INFO  tessaron\] Tessaron v1\.7\.0\n")
        self.assertNotIn(first.bridge()[0]["key"], log)  # keys are never logged
        Tray(first.process.pid).click("Quit")
        self.assertEqual(first.wait_exit(), 0)
        first_log = first.log()

        second = self.start()
        prev = second.log_path("app.prev.log")
        wait_for("the kept log", lambda: os.path.exists(prev))
        with open(prev) as f:
            self.assertEqual(f.read(), first_log)
        wait_for("the new log", lambda: second.log().startswith("[") and first_log not in second.log())
        second.wait_log("Main window state changed: true")
        self.assertEqual(second.log().count("Tessaron v1.7.0"), 1)

    def test_unwritable_log_ends_with_status_1(self):
        # A folder cannot be opened for writing; an empty one would be cleared away, so it holds a file.
        blocker = os.path.join(self.home, "data", "log", "app.log")
        os.makedirs(blocker)
        open(os.path.join(blocker, "keep"), "w").close()
        program = self.start()
        self.assertEqual(program.wait_exit(), 1)


class Bridge(WithDisplay):
    def test_real_program_checks_key_host_and_origin_and_sends_app_state(self):
        program = self.start()
        bridge, _ = program.bridge()
        port = bridge["port"]
        status, content_type, page = http(port, "GET", "/")
        self.assertEqual((status, content_type), (200, "text/html"))
        self.assertIn(b"<title>Tessaron</title>", page)
        self.assertEqual(invoke(bridge, "plugin:window|show", key="0" * 64)[0], 401)
        self.assertEqual(invoke(bridge, "plugin:window|show",
                                headers={"Origin": "http://evil.example"})[0], 403)
        self.assertEqual(http(port, "GET", "/", host="evil.example")[0], 403)
        self.assertEqual(invoke(bridge, "plugin:store|get"),
                         (200, {"ok": False, "error": "Command plugin:store|get not allowed by ACL"}))
        self.assertEqual(invoke(bridge, "plugin:app|version"), (200, {"ok": True, "value": "1.7.0"}))

        events = EventSocket(port, bridge["key"])
        message = json.loads(events.next())
        # With no desktop portal and no dark preference, the system theme is Light; LANG is not ja_JP.
        self.assertEqual(message, {"event": "app-state", "payload": {"color_theme": "Light", "lang": "EnUS"}})
        events.close()
        refused = EventSocket(port, "f" * 64)
        self.assertIsNone(refused.next())

    def test_without_display_the_page_is_served_and_logged(self):
        program = self.start(display=False)
        bridge, _ = program.bridge()
        program.wait_log("No display: running without window and tray; open " + bridge["url"])
        self.assertEqual(http(bridge["port"], "GET", "/index.html")[0], 200)
        status, answer = invoke(bridge, "plugin:window|show")
        self.assertEqual(status, 200)
        self.assertFalse(answer["ok"])
        self.assertEqual(program.launch_again(), 0)  # still one copy
        self.assertIsNone(program.process.poll())


if __name__ == "__main__":
    unittest.main()
