#!/usr/bin/env python3
"""Holds the program's sources to naming a device family only where the family lives.

The families are the ones the family list (src/device/families/family_list.hpp) names,
each by the namespace of its descriptor, which is also its folder's name. A family's
name ("verlane", "Verlane", "VERLANE", also inside a longer word: "VerlaneDevice",
"verlane_set_name") may stand only in:

- its folders: src/device/<family>/ and the page's folder frontend/src/screens/<family>/;
- the family list itself;
- its commands files: src/command/<family>_commands.* and src/command/<family>_*_commands.*;
- its schema file: config-entity/include/config_entity/v27/<family>_config.hpp;
- the page's family row: frontend/src/screens/devices.ts;
- the places of WIRE_AND_TABLE_PLACES below, each for the reason it gives.

Everything else under src/ is scanned: its sources and its CMakeLists.txt files. Run
with the project folder (default: the one above tests/); prints one line per fault and
exits 1 when there is any.
"""
import os
import re
import sys

LIST = "src/device/families/family_list.hpp"
SCANNED = ("src",)
SUFFIXES = (".hpp", ".cpp", ".h", ".cc", ".txt")
DESCRIPTOR = re.compile(r"\b([a-z][a-z0-9_]*)::[A-Z][A-Za-z0-9]*Family\b")

# Places that name families for a reason of their own, with the families they may name
# ("*": every family of the list). A new family adds itself to none of them unless the
# reason applies to it: its kind's number, its ports' USB ids, the state document's arms.
WIRE_AND_TABLE_PLACES = {
    # The kind numbers sent on the wire and the USB product ids of each family's ports.
    "src/serial_device/communicator/device_family.hpp": "*",
    "src/serial_device/communicator/serial_device_kind.hpp": "*",
    # The device state's arms (their tags are the JSON keys), checked against the list
    # when they compile.
    "src/device/state/device_state.hpp": "*",
    # The command table: its modules and the rows of every command.
    "src/command/core/command_table.hpp": "*",
    "src/command/core/command_table.cpp": "*",
    "src/command/command_bindings.cpp": "*",
    # The front end's bindings of each family's own types.
    "src/ts_bindings/boundary_type_list.hpp": "*",
    # The stored configuration's sections, capped as they are read.
    "src/app/config/load_app_config.cpp": "*",
    # The composition: the gloves' pose estimators.
    "src/main/device_launch_hooks.cpp": "fennick fennick2",
    "src/main/CMakeLists.txt": "fennick fennick2",
    # The configuration schema's binding-set types, which the schema keeps under the
    # second-generation glove's namespace.
    "src/device/shared/components/controller/input/binding_evaluation.hpp": "fennick2",
    "src/device/shared/components/controller/input/binding_sets.hpp": "fennick2",
    "src/device/shared/components/controller/input/input_value.hpp": "fennick2",
    # The product's name on the wire: the MotionBuilder address "/Fennick", the OSC
    # receiver's "Setup FennickOSC", the VR driver's old name and its device kinds, the
    # product protocol's kind numbers, the firmware folders.
    "src/device/external/codec/motionbuilder/message.cpp": "fennick",
    "src/device/external/codec/motionbuilder/message.hpp": "fennick",
    "src/device/external/driver/output/osc_launch.cpp": "fennick",
    "src/device/external/driver/output/osc_launch.hpp": "fennick",
    "src/device/shared/snapshot/device_snapshot.hpp": "fennick",
    "src/openvr_driver/vrpathreg.cpp": "fennick",
    "src/device/external/codec/product_osc/hc_snapshot.hpp": "fennick",
    "src/serial_device/firmware_installer/firmware_installer.hpp": "fennick2",
    # The command table's qualified type names ("fennick::CalibrationPhase"), as examples.
    "src/ts_bindings/boundary_types.hpp": "fennick",
    "src/ts_bindings/typescript_bindings.cpp": "fennick",
}


def families(root):
    """The families of the list, in its order."""
    with open(os.path.join(root, LIST), encoding="utf-8") as f:
        names = DESCRIPTOR.findall(f.read())
    return list(dict.fromkeys(names))


def name_pattern(family):
    """The family's name in any of its spellings, also inside a longer word, but not as
    the start of another family's name ("fennick" in "fennick2")."""
    title = family[0].upper() + family[1:]
    return re.compile(
        rf"(?<![A-Za-z0-9]){family}(?![a-z0-9])"
        rf"|(?<![A-Z]){title}(?![a-z0-9])"
        rf"|(?<![A-Z0-9]){family.upper()}(?![A-Z0-9])")


def own_places(family):
    return (f"src/device/{family}/", f"frontend/src/screens/{family}/")


def is_allowed(rel, family):
    if rel == LIST or rel.startswith(own_places(family)):
        return True
    if rel in (f"config-entity/include/config_entity/v27/{family}_config.hpp", "frontend/src/screens/devices.ts"):
        return True
    base = os.path.basename(rel)
    if rel.startswith("src/command/") and os.path.dirname(rel) == "src/command":
        stem = base.split(".")[0]
        if stem == f"{family}_commands" or (stem.startswith(f"{family}_") and stem.endswith("_commands")):
            return True
    allowed = WIRE_AND_TABLE_PLACES.get(rel)
    return allowed == "*" or (allowed is not None and family in allowed.split())


def faults(root):
    names = families(root)
    patterns = {family: name_pattern(family) for family in names}
    found = []
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    lines = f.read().splitlines()
                for family in names:
                    if is_allowed(rel, family):
                        continue
                    for number, line in enumerate(lines, 1):
                        if patterns[family].search(line):
                            found.append(f"{rel}:{number}: names the family {family}: {line.strip()}")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    found = faults(root)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
