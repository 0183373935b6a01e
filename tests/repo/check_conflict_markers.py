#!/usr/bin/env python3
"""Names every committed file that still holds a merge's conflict markers.

A conflict is a "<<<<<<< " line followed, in that order, by a "=======" line and a
">>>>>>> " line; a lone row of seven '=' (a heading's underline) is not one.
Usage: check_conflict_markers.py [ROOT]  (the files git tracks below ROOT)."""
import os
import subprocess
import sys


def conflicts(lines):
    """The 1-based line numbers of each conflict's opening marker."""
    found, opened, split = [], None, False
    for number, line in enumerate(lines, 1):
        if line.startswith("<<<<<<< ") or line == "<<<<<<<":
            opened, split = number, False
        elif opened and line == "=======":
            split = True
        elif opened and split and (line.startswith(">>>>>>> ") or line == ">>>>>>>"):
            found.append(opened)
            opened = None
    return found


def faults(root):
    files = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                           capture_output=True).stdout.decode().split("\0")
    out = []
    for name in filter(None, files):
        path = os.path.join(root, name)
        if not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if b"\0" in data:
            continue
        lines = data.decode("utf-8", "replace").splitlines()
        out += [f"{name}:{line}: a merge conflict left in the file" for line in conflicts(lines)]
    return out


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found = faults(root)
    print("\n".join(found) if found else "no merge conflict markers")
    sys.exit(1 if found else 0)
