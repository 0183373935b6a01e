#!/usr/bin/env python3
"""No committed file holds merge-conflict markers; the checker finds one that does."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import check_conflict_markers  # noqa: E402


class ProgramTree(unittest.TestCase):
    def test_no_committed_file_holds_a_conflict(self):
        self.assertEqual(check_conflict_markers.faults(PROJECT), [])


class Markers(unittest.TestCase):
    def test_only_a_whole_conflict_counts(self):
        cases = [
            (["a", "<<<<<<< HEAD", "ours", "=======", "theirs", ">>>>>>> wip/x", "b"], [2]),
            (["<<<<<<<", "=======", ">>>>>>>"], [1]),
            (["Title", "=======", "text"], []),            # a heading's underline
            (["<<<<<<< HEAD", "ours", ">>>>>>> x"], []),    # no middle: not a merge's
            (["x = 1 <<<<<<< y", "=======", ">>>>>>> z"], []),  # markers start a line
            (["<<<<<<< a", "=======", ">>>>>>> b", "<<<<<<< c", "=======", ">>>>>>> d"], [1, 4]),
        ]
        for lines, want in cases:
            with self.subTest(lines=lines):
                self.assertEqual(check_conflict_markers.conflicts(lines), want)

    def test_a_tracked_file_with_a_conflict_is_named_with_its_line(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["git", "init", "-q", root], check=True)
            with open(os.path.join(root, "doc.md"), "w") as f:
                f.write("# Doc\n<<<<<<< HEAD\nA\n=======\nB\n>>>>>>> wip/b\n")
            with open(os.path.join(root, "untracked.md"), "w") as f:
                f.write("<<<<<<< HEAD\n=======\n>>>>>>> x\n")
            subprocess.run(["git", "-C", root, "add", "doc.md"], check=True)
            self.assertEqual(check_conflict_markers.faults(root),
                             ["doc.md:2: a merge conflict left in the file"])


if __name__ == "__main__":
    unittest.main()
