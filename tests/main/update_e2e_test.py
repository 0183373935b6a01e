"""The updater of the running program against a local HTTPS update server: a
certificate and a minisign key pair made for the run, zip packages made at test
time, the check and the installation invoked over the real bridge.
TESSARON_BINARY names the program."""
import base64
import io
import json
import os
import shutil
import subprocess
import unittest
import zipfile

from command_world import World
from support.shell_driver import Program, invoke, read_text, remove_home, wait_for

BINARY = os.environ["TESSARON_BINARY"]
UPDATE_SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "updater", "update_server.py")
INSTALLER = "tessaron-installer.run"


def run(*command):
    subprocess.run(list(command), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def zip_of(entries):
    """A zip archive of (name, text, unix mode) entries, made as a Unix archiver records them."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, text, mode in entries:
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = mode << 16
            archive.writestr(info, text)
    return out.getvalue()


class Updates(unittest.TestCase):
    def setUp(self):
        self.world = World()
        self.addCleanup(remove_home, self.world.home)
        home = self.world.home
        self.site = os.path.join(home, "site")
        self.bin = os.path.join(self.site, "bin", "Tessaron")
        os.makedirs(self.bin)
        cert, key = os.path.join(home, "cert.pem"), os.path.join(home, "key.pem")
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1")
        self.secret_key = os.path.join(home, "minisign.key")
        public_key = os.path.join(home, "minisign.pub")
        run("minisign", "-G", "-W", "-p", public_key, "-s", self.secret_key)
        self.server = subprocess.Popen(["/usr/bin/python3", UPDATE_SERVER, self.site, cert, key], stdout=subprocess.PIPE,
                                       text=True)
        self.addCleanup(self.stop_server)
        self.host = "127.0.0.1:" + self.server.stdout.readline().strip()
        with open(os.path.join(self.world.resources, "updater.json"), "w") as f:
            json.dump({"host": self.host, "public_key": base64.b64encode(read_text(public_key).encode()).decode(),
                       "ca_file": cert}, f)
        self.marker = os.path.join(home, "installer-ran")
        self.addCleanup(self.remove_installer_folder)
        self.program = Program(BINARY, home, env=self.world.env())
        self.addCleanup(self.program.stop)
        self.bridge, _ = self.program.bridge()

    def stop_server(self):
        self.server.terminate()
        self.server.wait()
        self.server.stdout.close()

    def remove_installer_folder(self):
        started = read_text(self.marker)
        if started:
            shutil.rmtree(os.path.dirname(started), ignore_errors=True)

    def offer(self, version, package):
        """Serves the package, signed with the run's key, as the update to version."""
        path = os.path.join(self.bin, INSTALLER + ".zip")
        with open(path, "wb") as f:
            f.write(package)
        run("minisign", "-S", "-s", self.secret_key, "-m", path, "-x", path + ".minisig")
        signature = base64.b64encode(read_text(path + ".minisig").encode()).decode()
        manifest = {"version": version, "notes": "__en_US__\nFixed A", "platforms": {"linux-x86_64": {
            "url": f"https://{self.host}/bin/Tessaron/{INSTALLER}.zip", "signature": signature}}}
        with open(os.path.join(self.bin, "latest.json"), "w") as f:
            json.dump(manifest, f)

    def test_check_then_a_refused_and_an_installed_zip_package(self):
        script = f"#!/bin/sh\nprintf '%s' \"$0\" > '{self.marker}'\n"
        self.offer("1.8.0", zip_of([(INSTALLER, script, 0o100755), ("../escape.sh", "#!/bin/sh\n", 0o100755)]))
        self.assertEqual(invoke(self.bridge, "check_for_updates"), (200, {"ok": True, "value": {"Available": {
            "version": "1.8.0", "release_note_en": "Fixed A\n", "release_note_ja": "", "date": None}}}))
        self.program.wait_log('INFO  tessaron::app::updater] Successfully acquired updater (version: Some("1.8.0"))\n')

        self.assertEqual(invoke(self.bridge, "run_updater"), (200, {"ok": False, "error": None}))
        self.program.wait_log('WARN  tessaron::app::updater] Failed to download and install updates: '
                              'Installer("the package entry \\"../escape.sh\\" would land outside the folder")\n')
        self.assertIsNone(read_text(self.marker))
        self.assertIsNone(self.program.process.poll())

        self.offer("1.8.0", zip_of([(INSTALLER, script, 0o100755), ("share/notes.txt", "notes", 0o100644)]))
        try:
            invoke(self.bridge, "run_updater")  # the answer may not get out before the process ends
        except OSError:
            pass
        self.assertEqual(self.program.wait_exit(), 0)
        started = wait_for("the installer", lambda: read_text(self.marker))
        folder = os.path.dirname(started)
        self.assertEqual(os.path.basename(started), INSTALLER)
        self.assertEqual(os.stat(folder).st_mode & 0o777, 0o700)
        self.assertEqual(read_text(os.path.join(folder, "share", "notes.txt")), "notes")
        self.assertIn(f"/bin/Tessaron/{INSTALLER}.zip application/octet-stream\n",
                      read_text(os.path.join(self.site, "requests.log")))


if __name__ == "__main__":
    unittest.main()
