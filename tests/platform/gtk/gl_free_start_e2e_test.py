"""Without a GPU render node (Xvfb has none) the window composites nothing, so the program
sets up no GL of its own while it starts: the toolkit does not probe GLX, and the web
view's processes are started with WebKit's DMA-BUF renderer off, but without the
toolkit's GL switch, which programs the window starts later would inherit.
TESSARON_BINARY names the program."""
import os
import unittest

from support.processes import family
from support.shell_driver import Display, Program, remove_home, wait_for
from window_paint_e2e_test import render_node

BINARY = os.environ["TESSARON_BINARY"]


def executable(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe"))
    except OSError:
        return None  # ended meanwhile


def environment(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        return dict(entry.decode(errors="replace").split("=", 1) for entry in f.read().split(b"\0") if b"=" in entry)


class GlFreeStart(unittest.TestCase):
    def test_no_gl_is_set_up_for_a_window_that_composites_nothing(self):
        if render_node():
            self.skipTest("this machine has a GPU render node: the window composites through it")
        display = Display()
        self.addCleanup(display.close)
        home = Program.prepare_home()
        self.addCleanup(remove_home, home)
        program = Program(BINARY, home, display)
        self.addCleanup(program.stop)
        program.bridge()
        wait_for("the window shown", lambda: (w := display.main_window()) and display.map_state(w) == "IsViewable")

        with open(f"/proc/{program.process.pid}/maps") as f:
            self.assertNotIn("libGLX_mesa", f.read())  # what the toolkit's GLX probe loads
        web = [pid for pid in family(program.process.pid)[1:] if executable(pid) == "WebKitWebProcess"]
        self.assertTrue(web)
        for pid in web:
            variables = environment(pid)
            self.assertEqual(variables.get("WEBKIT_DISABLE_DMABUF_RENDERER"), "1")
            self.assertNotIn("GDK_GL", variables)


if __name__ == "__main__":
    unittest.main()
