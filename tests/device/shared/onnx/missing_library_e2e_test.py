"""The real program with its ONNX Runtime library made unloadable (missing, or damaged as
support/damaged_library.py makes it): it stops at once with status 1 and the clear message,
before it creates or copies the log file or starts anything. TESSARON_BINARY names the program."""
import os
import shutil
import subprocess
import tempfile
import unittest

from support.damaged_library import DAMAGES, make_damaged
from support.shell_driver import TIMEOUT

BINARY = os.environ["TESSARON_BINARY"]
LIBRARY = os.path.join(os.path.dirname(BINARY), "libonnxruntime.so")  # the build's copy beside the program


class OnnxRuntimeStart(unittest.TestCase):
    """A fresh home; start() runs the program to its end with the library override given."""

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="tessaron-onnx-e2e-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.data = os.path.join(self.home, "data")
        self.run_dir = os.path.join(self.home, "run")
        os.makedirs(self.run_dir, mode=0o700)

    def start(self, library=None):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TESSARON_DATA_DIR=self.data, XDG_RUNTIME_DIR=self.run_dir, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   TESSARON_ONNXRUNTIME_LIBRARY=library or os.path.join(self.home, "missing", "libonnxruntime.so"))
        # A bound for a hang, as long as every other wait: the sanitizer build's start alone
        # took 4-7 s at a load of 20 here, and passed 30 s beside fifteen other cases.
        return subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=TIMEOUT)


class MissingOnnxRuntime(OnnxRuntimeStart):
    def test_start_up_stops_before_any_file(self):
        log_dir = os.path.join(self.data, "log")
        os.makedirs(log_dir)
        with open(os.path.join(log_dir, "app.log"), "w") as f:
            f.write("the previous run\n")

        result = self.start()

        self.assertEqual(result.returncode, 1)
        self.assertTrue(result.stderr.startswith(
            "Failed to set the ONNX Runtime environment: cannot load the ONNX Runtime library (libonnxruntime.so): "
            + os.path.join(self.home, "missing", "libonnxruntime.so") + ": cannot open shared object file"),
            result.stderr)
        self.assertEqual(sorted(os.listdir(log_dir)), ["app.log"])  # not copied to app.prev.log
        with open(os.path.join(log_dir, "app.log")) as f:
            self.assertEqual(f.read(), "the previous run\n")
        self.assertEqual(os.listdir(self.run_dir), [])  # no instance lock, no bridge file

    def test_fresh_data_folder_stays_empty(self):
        result = self.start()
        self.assertEqual(result.returncode, 1)
        self.assertIn("Failed to set the ONNX Runtime environment", result.stderr)
        self.assertFalse(os.path.exists(self.data))


class DamagedOnnxRuntime(OnnxRuntimeStart):
    def test_each_damage_stops_start_up_with_its_reason_before_any_file(self):
        for damage in DAMAGES:
            with self.subTest(damage=damage):
                library = os.path.join(self.home, damage, "libonnxruntime.so")
                os.makedirs(os.path.dirname(library))
                refusal = make_damaged(damage, LIBRARY, library)
                result = self.start(library)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith(
                    "Failed to set the ONNX Runtime environment: cannot load the ONNX Runtime library "
                    f"(libonnxruntime.so): {library}: "), result.stderr)
                self.assertIn(refusal, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(self.data))
                self.assertEqual(os.listdir(self.run_dir), [])


if __name__ == "__main__":
    unittest.main()
