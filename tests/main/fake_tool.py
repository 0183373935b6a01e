"""A stand-in for an outside tool the commands run (the default opener, pkexec,
SteamVR's vrpathreg). Called as: fake_tool.py NAME STATE_DIR ARGS...

Appends ARGS as one JSON line to STATE_DIR/NAME.calls, writes the number of
sockets it was handed by the program to STATE_DIR/NAME.sockets, and exits with
the status written in STATE_DIR/NAME.exit (0 without that file). As vrpathreg it also
keeps the registered driver folders, one a line, in STATE_DIR/vrpathreg.registered."""
import json
import os
import sys


def vrpathreg(state, args):
    registered_path = os.path.join(state, "vrpathreg.registered")
    try:
        with open(registered_path) as f:
            registered = [line for line in f.read().splitlines() if line]
    except FileNotFoundError:
        registered = []
    verb = args[0] if args else None
    if verb == "adddriver":
        registered.append(args[1])
    elif verb == "removedriverswithname":
        registered = [folder for folder in registered if os.path.basename(folder) != args[1]]
    elif verb == "finddriver":
        print("\n".join(folder for folder in registered if args[1] in os.path.basename(folder)))
    elif verb is None:
        print("External Drivers:")
        print("\n".join(registered))
    with open(registered_path, "w") as f:
        f.write("".join(folder + "\n" for folder in registered))


def inherited_sockets():
    count = 0
    for fd in os.listdir("/proc/self/fd"):
        try:
            count += os.readlink(f"/proc/self/fd/{fd}").startswith("socket:")
        except OSError:
            pass  # the listing's own descriptor
    return count


def main():
    name, state, *args = sys.argv[1:]
    with open(os.path.join(state, name + ".sockets"), "w") as f:
        f.write(str(inherited_sockets()))
    with open(os.path.join(state, name + ".calls"), "a") as f:
        f.write(json.dumps(args) + "\n")
    try:
        with open(os.path.join(state, name + ".exit")) as f:
            status = int(f.read())
    except FileNotFoundError:
        status = 0
    if status == 0 and name == "vrpathreg":
        vrpathreg(state, args)
    sys.exit(status)


if __name__ == "__main__":
    main()
