#!/usr/bin/env python3
"""A family's names stand only where the family lives; the checker catches one that does not."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import check_family_names  # noqa: E402


class ProgramTree(unittest.TestCase):
    def test_the_list_names_the_four_families(self):
        self.assertEqual(check_family_names.families(PROJECT), ["fennick", "verlane", "fennick2", "orbisk"])

    def test_no_consumer_names_a_family(self):
        self.assertEqual(check_family_names.faults(PROJECT), [])

    def test_the_docs_road_counts_the_shared_files_every_family_is_written_in(self):
        with open(os.path.join(PROJECT, "docs", "adding-a-family.md"), encoding="utf-8") as f:
            text = f.read()
        start = text.index("## The road of a new family")
        road = text[start:text.index("\n## ", start)]
        items = re.findall(r"^\d+\. .*(?:\n   .*)*", road, re.M)
        listed = {path for item in items for path in re.findall(r"`([\w./-]+\.(?:hpp|cpp|ts))`", item)}
        counted = int(re.search(r"\*\*(\d+) existing files\*\*", road).group(1))
        every_family = {place for place, names in check_family_names.SHARED_PLACES.items() if names == "*"}
        every_family.add(check_family_names.LIST)
        self.assertEqual(len(listed), counted)
        self.assertEqual(listed - every_family, set())
        self.assertEqual({place for place in every_family if f"`{place}`" not in road}, set())


class FixtureTree(unittest.TestCase):
    """Two families, quill and quill2 (whose name starts with the other's), their places in
    the program, the page and the schema, and consumers in each."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        shutil.copytree(os.path.join(HERE, "names_fixture"), self.root, dirs_exist_ok=True)

    def append(self, path, line):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "a", encoding="utf-8") as f:
            f.write(line + "\n")

    def test_names_in_their_own_places_pass(self):
        self.assertEqual(check_family_names.faults(self.root), [])

    def test_the_pages_tests_and_the_app_configs_sections_may_name_any_family(self):
        self.append("frontend/src/state/quillState.test.ts", "// a Quill2 beside the Quill")
        self.append("config-entity/include/config_entity/v27/app_config.hpp", "struct Quill2Config;")
        self.assertEqual(check_family_names.faults(self.root), [])

    def test_each_name_out_of_place_is_named_with_file_line_and_family(self):
        cases = [
            ("src/device/state/refresh.cpp", "  std::get<QuillDevice>(device);",
             "src/device/state/refresh.cpp:5: names the family quill: std::get<QuillDevice>(device);"),
            ("src/device/state/refresh.cpp", "#include \"device/quill2/family.hpp\"",
             'src/device/state/refresh.cpp:5: names the family quill2: #include "device/quill2/family.hpp"'),
            ("src/device/state/refresh.cpp", "constexpr auto kTarget = \"QUILL_TARGET\";",
             'src/device/state/refresh.cpp:5: names the family quill: constexpr auto kTarget = "QUILL_TARGET";'),
            # One family's folder is not the other's.
            ("src/device/quill2/family.hpp", "struct QuillDevice;",
             "src/device/quill2/family.hpp:9: names the family quill: struct QuillDevice;"),
            # A family's commands file is its own only.
            ("src/command/quill_commands.cpp", "// and quill2_set_name",
             "src/command/quill_commands.cpp:2: names the family quill2: // and quill2_set_name"),
            ("src/device/CMakeLists.txt", "  DEPS tessaron_device_quill",
             "src/device/CMakeLists.txt:1: names the family quill: DEPS tessaron_device_quill"),
            # The command table and the bindings' call take the families' commands from
            # their commands files.
            ("src/command/core/command_table.cpp", '    {"quill_set_name", Async, "id: String", ""},',
             'src/command/core/command_table.cpp:3: names the family quill: {"quill_set_name", Async, "id: String", ""},'),
            ("src/command/command_bindings.cpp", '#include "command/quill2_commands.hpp"',
             'src/command/command_bindings.cpp:1: names the family quill2: #include "command/quill2_commands.hpp"'),
            # The boundary's type list takes the families' own types from their folders.
            ("src/ts_bindings/boundary_type_list.hpp", '    BoundaryType<device::quill::CalibrationPhase, "src/device/quill">,',
             'src/ts_bindings/boundary_type_list.hpp:1: names the family quill: '
             'BoundaryType<device::quill::CalibrationPhase, "src/device/quill">,'),
            # The page's shared parts read the family row.
            ("frontend/src/screens/device/DeviceCard.svelte", '  {#if row.kind === "quill"}',
             'frontend/src/screens/device/DeviceCard.svelte:5: names the family quill: {#if row.kind === "quill"}'),
            ("frontend/src/screens/quill/QuillScreen.svelte", "  // beside the Quill2 page",
             "frontend/src/screens/quill/QuillScreen.svelte:5: names the family quill2: // beside the Quill2 page"),
            # A shared place names the families of its reason only.
            ("frontend/src/screens/device/gloveCommands.ts", 'export type GloveFamily = "quill";',
             'frontend/src/screens/device/gloveCommands.ts:1: names the family quill: export type GloveFamily = "quill";'),
            # The schema: a family's schema file is its own only, and the shared ones name none.
            ("config-entity/include/config_entity/v27/quill_config.hpp", "struct Quill2Config;",
             "config-entity/include/config_entity/v27/quill_config.hpp:5: names the family quill2: struct Quill2Config;"),
            ("config-entity/include/config_entity/v27/common.hpp", "struct QuillColor {};",
             "config-entity/include/config_entity/v27/common.hpp:4: names the family quill: struct QuillColor {};"),
        ]
        for path, line, fault in cases:
            with self.subTest(path=path, line=line):
                self.setUp()
                self.append(path, line)
                self.assertEqual(check_family_names.faults(self.root), [fault])

    def test_a_longer_family_name_is_not_read_as_the_shorter(self):
        self.append("src/device/quill2/family.hpp", "using Parts = Quill2DeviceParts;  // quill2_device_task")
        self.assertEqual(check_family_names.faults(self.root), [])

    def test_the_command_line_prints_the_faults_and_fails(self):
        script = os.path.join(HERE, "check_family_names.py")
        self.append("src/device/state/refresh.cpp", "// the Quill2 record")
        run = subprocess.run([sys.executable, script, self.root], capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout),
                         (1, "src/device/state/refresh.cpp:5: names the family quill2: // the Quill2 record\n"))


if __name__ == "__main__":
    unittest.main()
