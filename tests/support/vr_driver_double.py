"""A stand-in for the companion VR driver on the program's two SOCK_SEQPACKET sockets in
$XDG_RUNTIME_DIR/quillmark/: it writes MessageContainers to "vr.tn" and reads the
program's AppMessages from "tn.vr" on a thread of its own. The message classes are made
from vr-msg/message_vr.proto by protoc at test time, into a folder of the test's."""
import importlib
import os
import socket
import subprocess
import sys
import threading
import time

PROTO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "vr-msg")


def load_messages(into):
    """The generated module of message_vr.proto, compiled into the folder `into`."""
    subprocess.run(["protoc", f"--proto_path={PROTO_DIR}", f"--python_out={into}", "message_vr.proto"], check=True)
    sys.path.insert(0, into)
    return importlib.import_module("message_vr_pb2")


class VrDriverDouble:
    def __init__(self, run_dir, messages, timeout=30.0):
        self.pb = messages
        folder = os.path.join(run_dir, "quillmark")
        self.to_app = self._connect(os.path.join(folder, "vr.tn"), timeout)
        self.from_app = self._connect(os.path.join(folder, "tn.vr"), timeout)
        self.received = []  # AppMessage, in arrival order
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    @staticmethod
    def _connect(path, timeout):
        deadline = time.monotonic() + timeout
        while True:
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
            try:
                sock.connect(path)
                return sock
            except OSError:
                sock.close()
                if time.monotonic() > deadline:
                    raise AssertionError(f"no VR link socket at {path}")
                time.sleep(0.05)

    def _read(self):
        try:
            while data := self.from_app.recv(65536):
                message = self.pb.AppMessage()
                message.ParseFromString(data)
                with self.changed:
                    self.received.append(message)
                    self.changed.notify_all()
        except OSError:
            pass

    def send(self, idx, **message):
        """One MessageContainer about device index idx, e.g. send(3, device_serial="X_LEFT")."""
        container = self.pb.MessageContainer(idx=idx, message=self.pb.Message(**message))
        self.to_app.send(container.SerializeToString())

    def wait(self, what, predicate, timeout=30.0):
        """The first message received from now on that satisfies predicate."""
        deadline = time.monotonic() + timeout
        with self.changed:
            seen = len(self.received)
            while True:
                for message in self.received[seen:]:
                    if predicate(message):
                        return message
                seen = len(self.received)
                if not self.changed.wait(timeout=max(0.0, deadline - time.monotonic())):
                    raise AssertionError(f"timed out waiting for the driver to receive {what}")

    def close(self):
        for sock in (self.to_app, self.from_app):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()
        self.thread.join(timeout=10)
