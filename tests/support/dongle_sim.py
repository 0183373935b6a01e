"""One plug of the simulated dongle (tools/dongle-sim, named by DONGLE_SIM): plugged while
its process runs, streaming both hands, recording the program's requests."""
import os
import subprocess


class Dongle:
    def __init__(self, ports_file, serial, record_file=None, simulator=None):
        command = [simulator or os.environ["DONGLE_SIM"], "--ports-file", ports_file, "--serial", serial]
        if record_file:
            command += ["--record", record_file]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        self.port = self.process.stdout.readline().strip()

    def unplug(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.process.stdout.close()
