#!/usr/bin/env python3
"""Holds the program's sources to naming a device family only where the family lives.

The families are the ones the family list (src/device/families/family_list.hpp) names,
each by the namespace of its descriptor, which is also its folder's name. A family's
name ("verlane", "Verlane", "VERLANE", also inside a longer word: "VerlaneDevice",
"verlane_set_name") may stand only in its own places (OWN_PLACES: its folders, its
commands files, its schema files, its page's state record), in the family list, and in
the places of SHARED_PLACES below, each for the reason it gives.

Everything else under src/, frontend/src/ and config-entity/ is scanned: the sources, the
page's scripts and components, and the CMakeLists.txt files; not the page's tests
("*.test.ts"), whose cases name the families they drive, as tests/ is not scanned. Run
with the project folder (default: the one above tests/); prints one line per fault and
exits 1 when there is any.
"""
import os
import re
import sys

LIST = "src/device/families/family_list.hpp"
SCANNED = ("src", "frontend/src", "config-entity")
SUFFIXES = (".hpp", ".cpp", ".h", ".cc", ".txt", ".ts", ".svelte")
TESTS = (".test.ts",)
DESCRIPTOR = re.compile(r"\b([a-z][a-z0-9_]*)::[A-Z][A-Za-z0-9]*Family\b")

# A family's own places, as patterns of the project's paths ({family}: its name). A new
# family adds these files; it edits no shared one for them.
OWN_PLACES = (
    # Its folders: the device code and its page.
    r"src/device/{family}/.*",
    r"frontend/src/screens/{family}/.*",
    # Its commands files: its rows of the command table and their bindings.
    r"src/command/{family}_commands\.[a-z]+",
    r"src/command/{family}_[a-z0-9_]*_commands\.[a-z]+",
    # Its schema files: its section of the stored configuration and what only it stores.
    r"config-entity/include/config_entity/v27/{family}_[a-z0-9_]+\.hpp",
    r"config-entity/src/v27/{family}_[a-z0-9_]+\.cpp",
    # The page's record of its device state, with its defaults.
    r"frontend/src/state/{family}State\.ts",
)

# Places that name families for a reason of their own, with the families they may name
# ("*": every family of the list); a path ending in "/" stands for its folder. A new
# family adds itself to none of them unless the reason applies to it: its kind's number,
# its ports' USB ids, the state document's arms, its section of the stored configuration,
# its page's row and texts.
SHARED_PLACES = {
    # The kind numbers sent on the wire and the USB product ids of each family's ports.
    "src/serial_device/communicator/device_family.hpp": "*",
    "src/serial_device/communicator/serial_device_kind.hpp": "*",
    # The device state's arms (their tags are the JSON keys), checked against the list
    # when they compile.
    "src/device/state/device_state.hpp": "*",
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

    # The page's family row: for each kind its screen, its home card, its pairing dialog.
    "frontend/src/screens/devices.ts": "*",
    # The page's texts, one section per family.
    "frontend/src/i18n/en.ts": "*",
    "frontend/src/i18n/ja.ts": "*",
    # The page's bindings, which the build writes from the command table and the
    # boundary types.
    "frontend/src/bindings/commands.ts": "*",
    # The stored configuration's default as the page starts with it, one section per
    # family, as the app config's sections.
    "frontend/src/state/defaultConfig.ts": "*",
    # The commands both gloves name alike, called under each glove's prefix.
    "frontend/src/screens/device/gloveCommands.ts": "fennick fennick2",
    # The texts every device page shares, which the dictionaries keep in the
    # first-generation glove's section.
    "frontend/src/screens/device/DeviceFrame.svelte": "fennick",
    "frontend/src/screens/device/DeviceSettings.svelte": "fennick",
    "frontend/src/screens/fennick2/Fennick2Screen.svelte": "fennick",
    "frontend/src/screens/verlane/VerlaneScreen.svelte": "fennick",
    # The product's OSC receiver by the name the user sees ("FennickOSC Lite").
    "frontend/src/screens/device/VrcThresholdsDialog.svelte": "fennick",
    # The web site's set-up guides of the first-generation glove and the sheet, which the
    # first start offers.
    "frontend/src/lib/links.ts": "fennick verlane",
    "frontend/src/dialogs/InitializeDialog.svelte": "fennick verlane",
    # The tracker kit's scene, drawn from its state's types.
    "frontend/src/lib/trackerScene.ts": "orbisk",

    # The app config's sections (the JSON keys) and the schema's own sources.
    "config-entity/include/config_entity/v27/app_config.hpp": "*",
    "config-entity/CMakeLists.txt": "fennick fennick2",
    # The stored configuration's earlier versions, read once to migrate them: their keys
    # and records are those of the families they stored.
    "config-entity/include/config_entity/history/": "fennick fennick2 verlane orbisk",
    "config-entity/src/history/": "fennick fennick2 verlane orbisk",
    # The schema's tables over the families' records: key tables, default entries, the
    # enumerations their settings share, the readers and log names of the gloves'
    # controller actions, the second-generation glove's binding values read leniently.
    "config-entity/include/config_entity/v27/field_matchers.hpp": "fennick fennick2 verlane",
    "config-entity/src/v27/device_defaults.cpp": "fennick fennick2 verlane",
    "config-entity/include/config_entity/v27/shared_enums.hpp": "fennick fennick2",
    "config-entity/include/config_entity/v27/command_values.hpp": "fennick fennick2",
    "config-entity/include/config_entity/v27/variant_matchers.hpp": "fennick fennick2",
    "config-entity/include/config_entity/v27/log_names.hpp": "fennick fennick2",
    "config-entity/include/config_entity/v27/binding_values.hpp": "fennick2",
    "config-entity/src/v27/binding_values.cpp": "fennick2",
    "config-entity/include/config_entity/lenient/binding_set_element.hpp": "fennick2",
    "config-entity/src/lenient/binding_set_element.cpp": "fennick2",
    # The schema's qualified type names ("fennick::DongleConfig"), as examples.
    "config-entity/include/config_entity/type_description.hpp": "fennick",
    "config-entity/src/type_description.cpp": "fennick",
    "config-entity/include/config_entity/type_model.hpp": "fennick2",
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


def is_own_place(rel, family):
    return any(re.fullmatch(place.format(family=re.escape(family)), rel) for place in OWN_PLACES)


def shared_place(rel):
    """The families a shared place may name, for the file or the nearest folder above it."""
    if rel in SHARED_PLACES:
        return SHARED_PLACES[rel]
    folder = rel
    while "/" in folder:
        folder = folder.rsplit("/", 1)[0]
        if folder + "/" in SHARED_PLACES:
            return SHARED_PLACES[folder + "/"]
    return None


def is_allowed(rel, family):
    if rel == LIST or is_own_place(rel, family):
        return True
    allowed = shared_place(rel)
    return allowed == "*" or (allowed is not None and family in allowed.split())


def faults(root):
    names = families(root)
    patterns = {family: name_pattern(family) for family in names}
    found = []
    for top in SCANNED:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d != "node_modules")
            for name in sorted(files):
                if not name.endswith(SUFFIXES) or name.endswith(TESTS):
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
