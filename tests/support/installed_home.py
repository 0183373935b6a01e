"""Home folders of an installed program for the tests and benches that drive the real
program: the first run done (and a USB driver recorded that needs no update), and on
request the glove tutorial done, so that neither opens over the screens under test."""
import json
import os

from .shell_driver import Program, invoke, remove_home, wait_for

INSTALLED_DATA = '{"a": "", "e": 999999}'  # the flags of a program that has been started before


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def tutorial_done_config(binary):
    """The saved defaults of the binary with the glove tutorial marked done."""
    home = installed_home()
    program = Program(binary, home)
    try:
        bridge, _ = program.bridge()
        invoke(bridge, "config_set_is_vrc_osc_enabled", {"isEnabled": False})
        path = os.path.join(home, "data", "config")
        text = wait_for("the saved defaults", lambda: os.path.exists(path) and open(path).read())
        version, body = text.split("\n", 1)
        config = json.loads(body)
        config["fennick2"]["tutorial_phase"] = None
        return f"{version}\n{json.dumps(config)}"
    finally:
        program.stop()
        remove_home(home)


def installed_home(config=None):
    """A fresh home folder of an installed program, with config as its "config" if given."""
    home = Program.prepare_home()
    write(os.path.join(home, "data", "data"), INSTALLED_DATA)
    if config is not None:
        write(os.path.join(home, "data", "config"), config)
    return home
