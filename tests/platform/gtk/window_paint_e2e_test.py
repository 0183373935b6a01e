"""The window without a GPU render node (Xvfb has none) paints only what changed. Whatever
the user does there, the window must show what a full redraw of the same screen shows: the
walk opens and closes the calibration dialog over the glove's Hand tab, switches tabs and
scrolls the Controller tab, and after each step compares the window with itself after a
resize, which makes the web view paint everything anew. Once without and once with a
compositing manager (which shows the window's transparency). TESSARON_BINARY names the
program, DONGLE_SIM the simulator, TESSARON_ARTIFACTS the folder for the screenshots."""
import os
import time
import unittest

from support.device_road import Dongle
from support.installed_home import installed_home, tutorial_done_config
from support.shell_driver import Display, Program, remove_home, wait_for
from support.window_pixels import describe, differing, settled, write_png

BINARY = os.environ["TESSARON_BINARY"]
ARTIFACTS = os.environ.get("TESSARON_ARTIFACTS", ".")

# Where the glove's screen has what the walk clicks, in the window at its default size.
CALIBRATION_BUTTON = (104, 600)
CALIBRATION_BUTTON_EDGE = (30, 600)  # blue, beside the button's text
DIALOG_CLOSE = (920, 78)
TABS = {"Hand": (41, 119), "Controller": (60, 196), "VR": (33, 296)}
CONTENT = (600, 450)
HAND_VIEW = (slice(60, 600), slice(320, 890))  # rows, columns of the live hands' canvas
# A full redraw may place anti-aliased edges a little differently: this many pixels may differ.
ALLOWED = 50


def render_node():
    dri = "/dev/dri"
    return os.path.isdir(dri) and any(n.startswith("renderD") and os.access(os.path.join(dri, n), os.R_OK | os.W_OK)
                                      for n in os.listdir(dri))


def hands_drawn(shot):
    """Whether the hand view shows the hands: their shaded outlines are darker than anything
    else there."""
    return (shot[HAND_VIEW].max(axis=2) < 200).sum() > 500


class Repaint(unittest.TestCase):
    compositor = False

    @classmethod
    def setUpClass(cls):
        if render_node():
            raise unittest.SkipTest("this machine has a GPU render node: the window composites through it")
        cls.config = tutorial_done_config(BINARY)

    def setUp(self):
        self.display = Display(compositor=self.compositor)
        self.addCleanup(self.display.close)
        self.home = installed_home(self.config)
        self.addCleanup(remove_home, self.home)
        ports = os.path.join(self.home, "ports.json")
        self.program = Program(BINARY, self.home, self.display, env={"TESSARON_SIMULATED_PORTS": ports})
        self.addCleanup(self.program.stop)
        self.program.bridge()
        self.program.wait_log('notify_webview_activated (handle: "[REDACTED]")')
        self.window = wait_for("the main window", self.display.main_window)
        wait_for("the window shown", lambda: self.display.map_state(self.window) == "IsViewable")
        self.size = self.display.size(self.window)
        self.box = (0, 0, *self.size)  # no window manager: the window sits in the corner
        dongle = Dongle(ports, "SIM-PAINT-1", os.path.join(self.home, "record.jsonl"))
        self.addCleanup(dongle.unplug)
        dongle.step(action="pose", hand="both", pose="straight")  # held: the hands come to rest
        self.shots = os.path.join(ARTIFACTS, f"window-paint-{type(self).__name__.lower()}")
        os.makedirs(self.shots, exist_ok=True)
        self.screen = settled(self.display, self.box, "the glove's screen", ready=self.glove_screen)

    @staticmethod
    def glove_screen(shot):
        """Whether the window shows the glove's screen (its blue Calibration button) with both
        hands drawn."""
        red, _, blue = (int(c) for c in shot[CALIBRATION_BUTTON_EDGE[1], CALIBRATION_BUTTON_EDGE[0]])
        return blue > 200 and red < 90 and hands_drawn(shot)

    def click(self, point):
        self.display.x("xdotool", "mousemove", "--window", self.window, *map(str, point), "click", "1")

    def scroll_down(self, point, notches):
        self.display.x("xdotool", "mousemove", "--window", self.window, *map(str, point),
                       "click", "--repeat", str(notches), "5")

    def resize(self, width, height):
        self.display.x("xdotool", "windowsize", self.window, str(width), str(height))
        wait_for(f"the window at {width}x{height}", lambda: self.display.size(self.window) == (width, height))

    def step(self, name, action, ready=lambda shot: True):
        """Does action, waits for the new screen (settled, and ready) and checks it against
        its full redraw."""
        action()
        self.screen = settled(self.display, self.box, f"the screen {name}", unlike=self.screen, ready=ready)
        write_png(os.path.join(self.shots, f"{name}.png"), self.screen)
        width, height = self.size
        self.resize(width - 40, height - 40)  # smaller: no scrolled list has to move back
        self.resize(width, height)
        # A busy machine may take a while to paint the restored size: until then the window
        # settles on other pictures, so each settled one is compared until the deadline.
        deadline, redrawn = time.monotonic() + 15, None
        while time.monotonic() < deadline:
            redrawn = settled(self.display, self.box, f"the screen {name} redrawn")
            if differing(redrawn, self.screen).sum() <= ALLOWED:
                return
        write_png(os.path.join(self.shots, f"{name}-redrawn.png"), redrawn)
        self.fail(f"{name}: what the window showed differs from its full redraw in "
                  f"{describe(differing(redrawn, self.screen))} (see {self.shots})")

    def test_every_change_of_screen_leaves_what_a_full_redraw_shows(self):
        self.step("hand-calibration-open", lambda: self.click(CALIBRATION_BUTTON))
        self.step("hand-calibration-closed", lambda: self.click(DIALOG_CLOSE))
        self.step("controller", lambda: self.click(TABS["Controller"]))
        self.step("controller-scrolled", lambda: self.scroll_down(CONTENT, 5))
        self.step("vr", lambda: self.click(TABS["VR"]))
        self.step("hand", lambda: self.click(TABS["Hand"]), ready=hands_drawn)


class WithoutCompositor(Repaint):
    compositor = False


class WithCompositor(Repaint):
    compositor = True


del Repaint  # only its two forms run

if __name__ == "__main__":
    unittest.main()
