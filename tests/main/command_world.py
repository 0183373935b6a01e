"""The world around the program in the command end-to-end tests: its own home,
data and resources folders, the outside tools as fakes (fake_tool.py) on PATH
and in a Steam library, and what the current row started from."""
import json
import os
import stat

from support.shell_driver import Program

FAKE_TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_tool.py")


class World:
    """The program's folders, fakes and log, and what the current row started from."""

    def __init__(self):
        self.home = Program.prepare_home()
        self.data = os.path.join(self.home, "data")
        self.resources = os.path.join(self.home, "resources")
        self.state = os.path.join(self.home, "state")
        self.bin = os.path.join(self.home, "bin")
        self.library = os.path.join(self.home, "library")
        for folder in (self.data, self.state, self.bin, os.path.join(self.resources, "openvr", "quillmark")):
            os.makedirs(folder)
        self.helper = os.path.join(self.resources, "usb_driver", "install-udev-rule")
        self._script(self.helper, "#!/bin/sh\nexit 0\n")
        for name in ("xdg-open", "pkexec"):
            self._fake(os.path.join(self.bin, name), name)
        self._fake(os.path.join(self.library, "steamapps", "common", "SteamVR", "bin", "vrpathreg.sh"), "vrpathreg")
        vdf = os.path.join(self.home, "share", "Steam", "steamapps", "libraryfolders.vdf")
        os.makedirs(os.path.dirname(vdf))
        with open(vdf, "w") as f:
            f.write('"libraryfolders"\n{\n  "0"\n  {\n    "path"  "%s"\n    "apps"\n    {\n      "250820"  "1"\n'
                    '    }\n  }\n}\n' % self.library)
        self.driver_folder = os.path.join(self.resources, "openvr", "quillmark")
        self.log_offset = 0
        self.calls_before = {}

    def _script(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, stat.S_IRWXU)

    def _fake(self, path, name):
        self._script(path, f'#!/bin/sh\nexec /usr/bin/python3 "{FAKE_TOOL}" {name} "{self.state}" "$@"\n')

    def env(self):
        return {"PATH": self.bin + ":" + os.environ.get("PATH", "/usr/bin:/bin"), "TESSARON_RESOURCE_DIR": self.resources,
                "XDG_DATA_HOME": os.path.join(self.home, "share")}

    def calls(self, tool):
        try:
            with open(os.path.join(self.state, tool + ".calls")) as f:
                return [json.loads(line) for line in f]
        except FileNotFoundError:
            return []

    def set_exit(self, tool, status):
        path = os.path.join(self.state, tool + ".exit")
        if status is None:
            if os.path.exists(path):
                os.remove(path)
        else:
            with open(path, "w") as f:
                f.write(str(status))

    def log_since_row(self, program):
        with open(program.log_path(), "rb") as f:
            f.seek(self.log_offset)
            return f.read().decode("utf-8", "replace")

    def start_row(self, program):
        self.log_offset = os.path.getsize(program.log_path())
        self.calls_before = {tool: len(self.calls(tool)) for tool in ("xdg-open", "pkexec", "vrpathreg")}
