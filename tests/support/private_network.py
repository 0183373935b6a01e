"""Runs a test or benchmark script in network and mount namespaces of its own: its
loopback up, and private /run/dbus and /run/avahi-daemon. The program's fixed ports
(25790, VRChat's 9000) then belong to no one else on the machine, and a system bus and
avahi-daemon started by the script serve no one else and meet no one else's."""
import os
import subprocess
import sys

MARK = "TESSARON_PRIVATE_NETWORK"
# The exit status when this machine allows no such namespaces (CTest's SKIP_RETURN_CODE).
CANNOT_RUN = 77


def enter_private_network():
    """Re-executes the running script under unshare, or, already inside, sets it up."""
    if os.environ.get(MARK) == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        for folder in ("/run/dbus", "/run/avahi-daemon"):
            if os.path.isdir(folder):
                subprocess.run(["mount", "-t", "tmpfs", "tmpfs", folder], check=True)
        return
    unshare = ["unshare", "--net", "--mount"]
    if os.geteuid() != 0:
        unshare.insert(1, "--map-root-user")
    if subprocess.run([*unshare, "true"], capture_output=True).returncode != 0:
        print("no network and mount namespaces here (root or user namespaces needed)", file=sys.stderr)
        sys.exit(CANNOT_RUN)
    os.environ[MARK] = "1"
    os.execvp(unshare[0], [*unshare, "--", sys.executable, *sys.argv])
