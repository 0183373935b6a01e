"""The companion VR driver's side of the link for the end-to-end tests: it connects to
both SOCK_SEQPACKET sockets in the program's quillmark run-time folder, keeps every
AppMessage the program writes (with its arrival time) on a thread of its own and sends
MessageContainers. The messages are the protobuf classes protoc makes from the
program's .proto into a temporary folder."""
import importlib.util
import os
import socket
import subprocess
import tempfile
import threading
import time

PROTO_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "vr-msg")
_messages = None


def messages():
    """The generated message_vr_pb2 module, made once per test process."""
    global _messages
    if _messages is None:
        out = tempfile.mkdtemp(prefix="tessaron-vr-msg-")
        subprocess.run(["protoc", f"--python_out={out}", f"-I{PROTO_DIR}", os.path.join(PROTO_DIR, "message_vr.proto")],
                       check=True)
        spec = importlib.util.spec_from_file_location("message_vr_pb2", os.path.join(out, "message_vr_pb2.py"))
        _messages = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(_messages)
    return _messages


def pipe_path(run_dir, leaf):
    return os.path.join(run_dir, "quillmark", leaf)


def connect(path):
    """A connected socket, or the OSError of the attempt."""
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    try:
        sock.connect(path)
    except OSError:
        sock.close()
        raise
    return sock


def connect_when_served(path, timeout=30.0):
    deadline = time.monotonic() + timeout
    while True:
        try:
            return connect(path)
        except OSError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


class VrDriver:
    def __init__(self, run_dir):
        self.pb = messages()
        self.to_program = connect_when_served(pipe_path(run_dir, "vr.tn"))
        self.from_program = connect_when_served(pipe_path(run_dir, "tn.vr"))
        self.received = []  # (monotonic time, AppMessage)
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        try:
            while data := self.from_program.recv(65536):
                message = self.pb.AppMessage()
                message.ParseFromString(data)
                with self.changed:
                    self.received.append((time.monotonic(), message))
                    self.changed.notify_all()
        except OSError:
            pass

    def send(self, idx, **arm):
        """One MessageContainer with the index and one arm, such as device_serial="X" or
        haptic={"freq": 100, ...}."""
        container = self.pb.MessageContainer(idx=idx)
        (name, value), = arm.items()
        if isinstance(value, dict):
            getattr(container.message, name).SetInParent()
            for field, field_value in value.items():
                setattr(getattr(container.message, name), field, field_value)
        else:
            setattr(container.message, name, value)
        self.to_program.send(container.SerializeToString())

    def arms(self, arm, since=0.0):
        """(time, arm message) of every received message of that arm after `since`."""
        with self.changed:
            return [(at, getattr(m, arm)) for at, m in self.received if at > since and m.WhichOneof("message") == arm]

    def first(self, arm, check, since):
        """The first message of that arm, arrived after `since`, that passes the check; waits for it."""
        found = []

        def arrived():
            found[:] = [body for _, body in self.arms(arm, since) if check(body)]
            return found
        self.wait(f"a {arm} after {since}", arrived)
        return found[0]

    def wait(self, what, predicate, timeout=30.0):
        deadline = time.monotonic() + timeout
        with self.changed:
            while not predicate():
                if not self.changed.wait(timeout=max(0.0, deadline - time.monotonic())):
                    raise AssertionError(f"timed out waiting for {what}")

    def close(self):
        for sock in (self.to_program, self.from_program):
            sock.close()
        self.thread.join(timeout=10)
