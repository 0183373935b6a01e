"""The real program with its ONNX Runtime library made unloadable: it stops at once
with the clear message, before it creates or copies the log file or starts anything.
TESSARON_BINARY names the program."""
import os
import shutil
import subprocess
import tempfile
import unittest

BINARY = os.environ["TESSARON_BINARY"]


class MissingOnnxRuntime(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="tessaron-onnx-e2e-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.data = os.path.join(self.home, "data")
        self.run_dir = os.path.join(self.home, "run")
        os.makedirs(self.run_dir, mode=0o700)

    def start(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TESSARON_DATA_DIR=self.data, XDG_RUNTIME_DIR=self.run_dir, HOME=self.home,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   TESSARON_ONNXRUNTIME_LIBRARY=os.path.join(self.home, "missing", "libonnxruntime.so"))
        return subprocess.run([BINARY], env=env, capture_output=True, text=True, timeout=30)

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


if __name__ == "__main__":
    unittest.main()
