#!/usr/bin/env python3
"""The program's includes keep to the module map; the checker catches one that does not."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import check_layers  # noqa: E402


class ProgramTree(unittest.TestCase):
    def test_every_include_points_down(self):
        self.assertEqual(check_layers.faults(PROJECT), [])


class FixtureTree(unittest.TestCase):
    """A small tree of the program's shape, checked against the program's own map."""

    def setUp(self):
        self.root = self.fresh_tree()

    def fresh_tree(self):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        shutil.copytree(os.path.join(HERE, "fixture"), root, dirs_exist_ok=True)
        os.makedirs(os.path.join(root, "docs"))
        shutil.copy(os.path.join(PROJECT, check_layers.MAP), os.path.join(root, check_layers.MAP))
        return root

    def append(self, path, line):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def test_includes_down_beside_and_generated_pass(self):
        self.assertEqual(check_layers.faults(self.root), [])

    def test_each_added_fault_is_named_with_file_line_and_edge(self):
        cases = [
            ("src/prelude/result.hpp", '#include "command/core/dispatcher.hpp"',
             'src/prelude/result.hpp:6: #include "command/core/dispatcher.hpp": '
             "src/prelude (layer 1) -> src/command (layer 5) points up"),
            ("src/device/link.cpp", '  #  include "command/core/dispatcher.hpp"',
             'src/device/link.cpp:2: #include "command/core/dispatcher.hpp": '
             "src/device (layer 4.8) -> src/command (layer 5) points up"),
            ("src/device/shared/pose.hpp", '#include "device/fennick2/context.hpp"',
             'src/device/shared/pose.hpp:6: #include "device/fennick2/context.hpp": '
             "src/device/shared (layer 4.3) -> src/device/fennick2 (layer 4.5) points up"),
            ("src/device/fennick/context.hpp", '#include "device/fennick2/context.hpp"',
             'src/device/fennick/context.hpp:1: #include "device/fennick2/context.hpp": '
             "src/device/fennick -> src/device/fennick2: both on step 4.5, whose modules stand side by side"),
            ("src/device/link.cpp", '#include "device/null_link.hpp"',
             'src/device/link.cpp:2: #include "device/null_link.hpp": '
             "src/device (layer 4.8) -> bench (layer 9) points up"),
            ("bench/outputs/bench_tick.cpp", '#include "nowhere.hpp"',
             'bench/outputs/bench_tick.cpp:1: #include "nowhere.hpp": the header is on no module of the map'),
            ("src/command/core/dispatcher.hpp", '#include "ts_bindings/boundary.hpp"',
             "src/command -> src/ts_bindings -> src/command: a cycle of module folders "
             '(src/command/core/dispatcher.hpp:4: #include "ts_bindings/boundary.hpp"; '
             'src/ts_bindings/boundary.hpp:2: #include "command/core/dispatcher.hpp")'),
            ("src/command/core/dispatcher.cpp", '#include "nowhere.hpp"',
             'src/command/core/dispatcher.cpp:2: #include "nowhere.hpp": the header is on no module of the map'),
            ("src/unmapped/thing.cpp", '#include "prelude/result.hpp"',
             f"src/unmapped/thing.cpp: the file's folder is not on the module map ({check_layers.MAP})"),
        ]
        for path, line, fault in cases:
            with self.subTest(path=path):
                self.root = self.fresh_tree()
                self.append(path, line)
                self.assertEqual(check_layers.faults(self.root), [fault])

    def test_the_command_line_prints_the_faults_and_fails(self):
        script = os.path.join(HERE, "check_layers.py")
        self.append("src/prelude/result.hpp", '#include "device/link.hpp"')
        run = subprocess.run([sys.executable, script, self.root], capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout), (1, 'src/prelude/result.hpp:6: #include "device/link.hpp": '
                                                           "src/prelude (layer 1) -> src/device (layer 4.8) points up\n"))
        self.assertEqual(subprocess.run([sys.executable, script, PROJECT]).returncode, 0)

if __name__ == "__main__":
    unittest.main()
