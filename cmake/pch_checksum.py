#!/usr/bin/env python3
"""pch_checksum.py ROOT COMMAND...: runs COMMAND; when it makes a precompiled header
(it compiles a c++-header), it then writes HEADER.sum beside it: a checksum of what the
header was made from (the command and every input's name and content), with the folder
ROOT taken out of every path.

ccache hashes that file instead of the header itself (pch_external_checksum). Both g++'s
and clang's headers record the absolute paths of the clone that made them, so without the
checksum no source that uses one would hit the cache in another clone. The old header and
its checksum go before the command runs: a header that failed or changed is never trusted
by a stale checksum, and ccache, which takes the old header beside the one being made for
one that is used, keys the making the same in every clone and every build.
"""
import hashlib
import os
import subprocess
import sys


def depfile_inputs(path):
    """The inputs a make-style depfile lists after its target."""
    with open(path, encoding="utf-8") as depfile:
        text = depfile.read().replace("\\\n", " ")
    _, _, inputs = text.partition(": ")
    return inputs.split()


def main():
    root, command = sys.argv[1], sys.argv[2:]
    if "c++-header" not in command:
        os.execvp(command[0], command)
    header = command[command.index("-o") + 1]
    checksum = header + ".sum"
    for old in (checksum, header):
        if os.path.exists(old):
            os.remove(old)
    status = subprocess.call(command)
    if status != 0:
        sys.exit(status)
    digest = hashlib.sha256(" ".join(command).replace(root, "@").encode())
    for name in depfile_inputs(command[command.index("-MF") + 1]):
        with open(name, "rb") as source:
            digest.update(f"\n{name.replace(root, '@')}\n".encode())
            digest.update(hashlib.sha256(source.read()).digest())
    with open(checksum + ".tmp", "w", encoding="utf-8") as out:
        out.write(digest.hexdigest() + "\n")
    os.replace(checksum + ".tmp", checksum)


if __name__ == "__main__":
    main()
