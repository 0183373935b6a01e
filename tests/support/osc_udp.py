"""OSC over UDP for the end-to-end tests and the system benchmark: a small OSC 1.0 codec
(the argument kinds the program sends and reads: i, f, s, T, F; bundles are flattened)
and a listener that records every message with its arrival time. Arrival times are the
kernel's receive stamps (wall-clock seconds, as time.time()), so a listener thread that
falls behind does not move them: on loopback they are the moments of sending."""
import socket
import struct
import threading
import time

SO_TIMESTAMPNS = 35  # Linux: a struct timespec (two 64-bit fields) with every datagram

def _padded(data):
    return data + b"\0" * (4 - len(data) % 4)


def encode_message(address, *args):
    """args: int -> i, float -> f, str -> s, bool -> T/F."""
    tags, payload = ",", b""
    for arg in args:
        if isinstance(arg, bool):
            tags += "T" if arg else "F"
        elif isinstance(arg, int):
            tags, payload = tags + "i", payload + struct.pack(">i", arg)
        elif isinstance(arg, float):
            tags, payload = tags + "f", payload + struct.pack(">f", arg)
        else:
            tags, payload = tags + "s", payload + _padded(arg.encode())
    return _padded(address.encode()) + _padded(tags.encode()) + payload


def _string(data, at):
    end = data.index(b"\0", at)
    return data[at:end].decode(), (end + 4) & ~3


def decode_message(data):
    """(address, type tags without the comma, values)."""
    address, at = _string(data, 0)
    tags, at = _string(data, at)
    values = []
    for tag in tags[1:]:
        if tag in "if":
            values.append(struct.unpack_from(">" + tag, data, at)[0])
            at += 4
        elif tag == "s":
            value, at = _string(data, at)
            values.append(value)
        elif tag in "TF":
            values.append(tag == "T")
        else:
            raise ValueError(f"unexpected type tag {tag!r} in {address}")
    return address, tags[1:], values


def decode_packet(data):
    """The messages of a datagram: one, or those of a bundle in order."""
    if not data.startswith(b"#bundle\0"):
        return [decode_message(data)]
    messages, at = [], 16  # after "#bundle" and the time tag
    while at < len(data):
        (size,) = struct.unpack_from(">i", data, at)
        messages.extend(decode_packet(data[at + 4:at + 4 + size]))
        at += 4 + size
    return messages


class Received:
    """One message: its arrival, the number and size of the datagram it came in, its content."""

    def __init__(self, arrival, datagram, size, address, tags, values):
        self.arrival, self.datagram, self.size = arrival, datagram, size
        self.address, self.tags, self.values = address, tags, values


class OscListener:
    """A UDP socket on 127.0.0.1 that records what arrives until close()."""

    def __init__(self, port=0):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", port))
        self.port = self.sock.getsockname()[1]
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 22)  # no loss while Python decodes
        self.sock.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        self.sock.settimeout(0.1)  # so that the reader sees close() in time
        self.closed = False
        self.received = []
        self.datagrams = 0
        self.bundles = 0  # datagrams that were bundles
        self.errors = []
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.closed:
            try:
                data, ancillary, _, _ = self.sock.recvmsg(65536, 64)
            except socket.timeout:
                continue
            except OSError:
                return
            arrival = time.time()
            for level, kind, stamp in ancillary:
                if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS:
                    seconds, nanoseconds = struct.unpack("qq", stamp[:16])
                    arrival = seconds + nanoseconds / 1e9
            with self.changed:
                self.datagrams += 1
                self.bundles += data.startswith(b"#bundle\0")
                try:
                    for address, tags, values in decode_packet(data):
                        self.received.append(Received(arrival, self.datagrams, len(data), address, tags, values))
                except (ValueError, struct.error, UnicodeDecodeError) as error:
                    self.errors.append(f"{error}: {data[:64]!r}")
                self.changed.notify_all()

    def send(self, port, address, *args):
        """A message from this listener's own socket (its address is the sender's)."""
        self.sock.sendto(encode_message(address, *args), ("127.0.0.1", port))

    def messages(self, address=None, since=0):
        """The messages received (of one address) from index `since` of the whole record on."""
        with self.changed:
            return [m for m in self.received[since:] if address is None or m.address == address]

    def count(self):
        with self.changed:
            return len(self.received)

    def since(self, moment, address=None):
        """The messages (of one address) that arrived after `moment` (time.time())."""
        with self.changed:
            return [m for m in self.received if m.arrival > moment and (address is None or m.address == address)]

    def wait_for(self, what, predicate, timeout=30.0):
        """Waits until predicate(self) holds, woken by every arrival."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while not predicate(self):
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError(f"timed out waiting for {what} on port {self.port}")
                self.changed.wait(left)

    def wait_messages(self, address, n, since=0, timeout=30.0):
        self.wait_for(f"{n} x {address}", lambda me: len(me.messages(address, since)) >= n, timeout)
        return self.messages(address, since)[:n]

    def wait_quiet(self, quiet, timeout=30.0):
        """Waits until nothing has arrived for `quiet` seconds after the last message;
        answers how many messages the record held then."""
        deadline = time.time() + timeout
        with self.changed:
            while True:
                last = self.received[-1].arrival if self.received else 0.0
                now = time.time()
                if now - last >= quiet:
                    return len(self.received)
                if now >= deadline:
                    raise AssertionError(f"port {self.port} did not fall quiet")
                self.changed.wait(quiet - (now - last))

    def close(self):
        self.closed = True
        self.thread.join(timeout=5)
        self.sock.close()


def rate(messages):
    """Messages per second over the span of their own arrival times."""
    span = messages[-1].arrival - messages[0].arrival
    return (len(messages) - 1) / span if span > 0 else float("inf")
