"""Drives the real program under Xvfb for the end-to-end tests: a private X server
(ended by pid), private data and run-time folders, the bridge from bridge.json, the
windows through xwininfo/xprop and the tray menu over D-Bus (com.canonical.dbusmenu).
Run inside dbus-run-session."""
import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

from gi.repository import Gio, GLib

# A bound on each wait for an event, never a pause: sized for a slow machine shared with other tests.
TIMEOUT = 60.0


def wait_for(what, predicate, timeout=TIMEOUT, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    raise AssertionError(f"timed out waiting for {what}")


class Display:
    def __init__(self, compositor=False):
        read_end, write_end = os.pipe()
        # -noreset: by default the server resets each time its last client leaves, and a
        # client that connects meanwhile (the program's toolkit while xwininfo polls for its
        # window) is refused.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise AssertionError("Xvfb did not report its display")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()
        self.compositor = None
        if compositor:
            self.compositor = subprocess.Popen(["xcompmgr"], env={**os.environ, "DISPLAY": self.name},
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for process in (self.compositor, self.xvfb):
            if process is not None:
                process.terminate()
                process.wait()

    def x(self, *command):
        return subprocess.run(list(command), env={**os.environ, "DISPLAY": self.name},
                              capture_output=True, text=True).stdout

    def main_window(self):
        """The id of the top-level window titled Tessaron, or None."""
        for line in self.x("xwininfo", "-root", "-children").splitlines():
            match = re.match(r'\s*(0x[0-9a-f]+) "Tessaron":', line)
            if match:
                return match.group(1)
        return None

    def map_state(self, window):
        match = re.search(r"Map State: (\w+)", self.x("xwininfo", "-id", window))
        return match.group(1) if match else None

    def size(self, window):
        info = self.x("xwininfo", "-id", window)
        return int(re.search(r"Width: (\d+)", info).group(1)), int(re.search(r"Height: (\d+)", info).group(1))

    def properties(self, window):
        return self.x("xprop", "-id", window)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env={**os.environ, "DISPLAY": self.name}, check=True)


class Program:
    def __init__(self, binary, home, display=None, args=(), env=None, preexec_fn=None):
        """env: further variables (PATH with fake tools, a resources folder ...); preexec_fn: run in
        the child before the program starts (limits, another user)."""
        self.binary = binary
        self.home = home
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.env.update(TESSARON_DATA_DIR=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "run"),
                        XDG_CONFIG_HOME=os.path.join(home, "config"), HOME=home)
        self.env.update(env or {})
        if display is not None:
            self.env["DISPLAY"] = display.name
        self.preexec_fn = preexec_fn
        self.process = subprocess.Popen([binary, *args], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, preexec_fn=preexec_fn)

    @staticmethod
    def prepare_home():
        home = tempfile.mkdtemp(prefix="tessaron-e2e-")
        os.makedirs(os.path.join(home, "run"), mode=0o700)
        return home

    def launch_again(self, *args):
        """A second copy with the same folders; returns its exit status."""
        return self.launch_again_fully(*args).returncode

    def launch_again_fully(self, *args):
        """A second copy with the same folders; returns the finished process (status, output).
        One that outlives the bound is reported with where its threads wait and what it said."""
        command = [self.binary, *args]
        with subprocess.Popen(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=self.preexec_fn) as copy:
            try:
                stdout, stderr = copy.communicate(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                where = threads_waiting_in(copy.pid)
                copy.kill()
                stdout, stderr = copy.communicate()
                raise AssertionError(f"a second copy did not end within {TIMEOUT:.0f} s; its threads wait in "
                                     f"{where}; its error stream: {stderr.decode(errors='replace')!r}")
        return subprocess.CompletedProcess(command, copy.returncode, stdout, stderr)

    def log_path(self, name="app.log"):
        return os.path.join(self.home, "data", "log", name)

    def log(self):
        try:
            with open(self.log_path()) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_log(self, text):
        return wait_for(f"log line {text!r}", lambda: text in self.log())

    def bridge(self):
        path = os.path.join(self.home, "run", "tessaron", "bridge.json")
        def read():
            if not os.path.exists(path):
                return None
            with open(path) as f:
                return f.read()
        text = wait_for("bridge.json", read)
        return json.loads(text), os.stat(path).st_mode & 0o777

    def wait_exit(self, timeout=TIMEOUT):
        return self.process.wait(timeout=timeout)

    def stderr_so_far(self):
        """What the program wrote to its standard error until now, without waiting for the end
        of the stream (a restarted copy inherits it and keeps it open)."""
        fd = self.process.stderr.fileno()
        os.set_blocking(fd, False)
        chunks = []
        try:
            while chunk := os.read(fd, 65536):
                chunks.append(chunk)
        except BlockingIOError:
            pass
        return b"".join(chunks).decode(errors="replace")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()
        if not getattr(self, "log_shown", False):
            # The test run shows a test's output only when it fails: then this is there too.
            self.log_shown = True
            try:
                lines = self.log().splitlines(True)[-80:]
            except OSError as error:  # a test may have made the log unreadable on purpose
                lines = [f"(unreadable: {error})\n"]
            sys.stderr.write("-- the end of the program's log\n" + "".join(lines))


def threads_waiting_in(pid):
    """Where each thread of a process waits: its name and the kernel's name of the function."""
    tasks = f"/proc/{pid}/task"
    found = {}
    for task in sorted(os.listdir(tasks)):
        name, wchan = (read_text(f"{tasks}/{task}/{part}") for part in ("comm", "wchan"))
        found[task] = f"{(name or '').strip()}: {wchan}"
    return found


def read_text(path):
    """The file's text, or None when there is no such file."""
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return None


def ended_lines(path):
    """The lines of a file another process appends to that have ended (none when there is
    no such file): the writer appends a whole line at once, but a line that crosses a page
    of the file can be read half written."""
    text = read_text(path) or ""
    return text[:text.rfind("\n") + 1].splitlines()


def http(port, method, path, body=None, headers=None, host=None):
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=body, method=method)
    for key, value in (headers or {}).items():
        request.add_header(key, value)
    if host is not None:
        request.add_header("Host", host)
    try:
        with urllib.request.urlopen(request, timeout=TIMEOUT) as response:
            return response.status, response.headers.get("Content-Type"), response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers.get("Content-Type"), error.read()


def invoke(bridge, cmd, args=None, key=None, headers=None):
    """args: a JSON value, or JSON text sent as it is (for numbers Python does not write, such as 1e400)."""
    args_text = args if isinstance(args, str) else json.dumps(args or {})
    status, _, body = http(bridge["port"], "POST", "/__bridge/invoke",
                           f'{{"cmd": {json.dumps(cmd)}, "args": {args_text}}}'.encode(),
                           {"X-Tessaron-Key": key or bridge["key"], "Content-Type": "application/json",
                            **(headers or {})})
    return status, (json.loads(body) if status == 200 else body)


class WebSocket:
    """Just enough of a WebSocket client to talk to the core's servers: text and binary
    messages out (masked), text messages in."""

    def __init__(self, port, path="/", handshake=True):
        self.port = port
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        self.send_handshake(path)
        if handshake:
            self.finish_handshake()

    def send_handshake(self, path):
        nonce = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{self.port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {nonce}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .encode())

    def finish_handshake(self):
        head = b""
        while b"\r\n\r\n" not in head:
            byte = self.sock.recv(1)
            if not byte:
                raise EOFError("the server closed the connection during the handshake")
            head += byte
        assert head.startswith(b"HTTP/1.1 101"), head

    def send(self, text):
        self.send_frame(0x1, text.encode())

    def send_binary(self, data):
        self.send_frame(0x2, data)

    def send_frame(self, opcode, data):
        mask = os.urandom(4)
        header = bytes([0x80 | opcode]) + (bytes([0x80 | len(data)]) if len(data) < 126
                                           else bytes([0x80 | 126]) + struct.pack("!H", len(data)))
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data

    def next(self):
        """The next text message, or None when the core closed the socket."""
        first, second = self._exact(2)
        length = second & 0x7F
        if length == 126:
            length = struct.unpack("!H", self._exact(2))[0]
        elif length == 127:
            length = struct.unpack("!Q", self._exact(8))[0]
        payload = self._exact(length)
        if first & 0x0F == 0x8:
            return None
        return payload.decode()

    def closed_by_server(self):
        """Waits for the server to end the connection: True when it did, by a Close
        message or by closing the socket, before any further message."""
        try:
            return self.next() is None
        except (EOFError, ConnectionResetError):
            return True

    def close(self):
        self.sock.close()


class EventSocket(WebSocket):
    """The bridge's event socket, admitted with a window's key."""

    def __init__(self, port, key):
        super().__init__(port, "/__bridge/events")
        self.send(json.dumps({"key": key}))


class Tray:
    """The program's tray menu, read and clicked over the session bus."""
    MENU = "/org/ayatana/NotificationItem/tessaron/Menu"

    def __init__(self, pid):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.name, self.items = wait_for("the tray menu on the session bus", lambda: self._find(pid))

    def _call(self, name, path, interface, method, args, reply, timeout=2000):
        return self.bus.call_sync(name, path, interface, method, args, GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, timeout, None).unpack()

    def _find(self, pid):
        names = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames",
                           None, "(as)")[0]
        for name in names:
            if not name.startswith(":"):
                continue
            try:
                owner = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), "(u)")[0]
                if owner != pid:
                    continue
                _, (_, _, children) = self._call(name, self.MENU, "com.canonical.dbusmenu", "GetLayout",
                                                 GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))", 5000)
                return name, [(item_id, props.get("label")) for item_id, props, _ in children]
            except GLib.Error:
                continue
        return None

    def click(self, label):
        item_id = next(i for i, text in self.items if text == label)
        try:
            # The answer is the event that proves the click was taken: waited for as long as
            # any other (a busy machine held the program's main loop past 2 s).
            self._call(self.name, self.MENU, "com.canonical.dbusmenu", "Event",
                       GLib.Variant("(isvu)", (item_id, "clicked", GLib.Variant("s", ""), 0)), None,
                       int(TIMEOUT * 1000))
        except GLib.Error as error:
            if "NoReply" not in str(error):  # "Quit" may end the program before it answers
                raise


def remove_home(home):
    shutil.rmtree(home, ignore_errors=True)
