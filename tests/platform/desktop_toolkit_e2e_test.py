"""Without a display the program loads none of the desktop toolkit's libraries (GTK,
WebKit, the tray's indicator, the toolkit library itself) and still serves its page;
with one, the toolkit library from beside the program makes the window. TESSARON_BINARY
names the program."""
import os
import unittest

from support.shell_driver import Display, Program, http, remove_home, wait_for

BINARY = os.environ["TESSARON_BINARY"]
TOOLKIT = ("libtessaron-desktop.so", "libgtk-3.so", "libwebkit2gtk-4.1.so", "libayatana-appindicator3.so")


def mapped(pid):
    with open(f"/proc/{pid}/maps") as f:
        return f.read()


class DesktopToolkit(unittest.TestCase):
    def setUp(self):
        self.home = Program.prepare_home()
        self.addCleanup(remove_home, self.home)

    def start(self, display=None):
        program = Program(BINARY, self.home, display)
        self.addCleanup(program.stop)
        return program

    def test_without_a_display_no_toolkit_library_is_loaded(self):
        program = self.start()
        bridge, _ = program.bridge()
        program.wait_log("No display: running without window and tray; open " + bridge["url"])
        self.assertEqual(http(bridge["port"], "GET", "/index.html")[0], 200)
        maps = mapped(program.process.pid)
        for library in TOOLKIT:
            self.assertNotIn(library, maps)

    def test_with_a_display_the_toolkit_library_makes_the_window(self):
        display = Display()
        self.addCleanup(display.close)
        program = self.start(display)
        program.bridge()
        wait_for("the window shown", lambda: (w := display.main_window()) and display.map_state(w) == "IsViewable")
        maps = mapped(program.process.pid)
        self.assertIn(os.path.join(os.path.realpath(os.path.dirname(BINARY)), "libtessaron-desktop.so"), maps)
        self.assertIn("libwebkit2gtk-4.1.so", maps)


if __name__ == "__main__":
    unittest.main()
