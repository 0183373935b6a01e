"""What a window shows on the Xvfb screen, as pixels: captures of its area (through the
compositing manager when one runs), a capture once the window has stopped changing, the
pixels where two captures differ, and PNG files of captures for the artifacts."""
import os
import struct
import subprocess
import time
import zlib

import numpy

from .shell_driver import TIMEOUT


def capture(display, box):
    """The screen's pixels in box (x, y, width, height) as an array of rows of RGB."""
    x, y, width, height = box
    raw = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"],
                         env={**os.environ, "DISPLAY": display.name}, capture_output=True, check=True).stdout
    return numpy.frombuffer(raw, numpy.uint8).reshape(height, width, 3)


def settled(display, box, what, unlike=None, ready=lambda shot: True, timeout=TIMEOUT, still=3):
    """A capture of box once `still` captures in a row agree (transitions take a few hundred
    milliseconds), it differs from unlike if given (the screen has changed) and ready holds."""
    deadline = time.monotonic() + timeout
    last, same = None, 0
    while time.monotonic() < deadline:
        now = capture(display, box)
        same = same + 1 if last is not None and numpy.array_equal(now, last) else 1
        last = now
        if same >= still and (unlike is None or differing(now, unlike).any()) and ready(now):
            return now
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def differing(a, b, tolerance=3):
    """Mask of the pixels in which some channel differs by more than tolerance."""
    return (numpy.abs(a.astype(numpy.int16) - b.astype(numpy.int16)) > tolerance).any(axis=2)


def describe(mask):
    """The count and bounding box of a mask's pixels, for a failure message."""
    rows, columns = numpy.nonzero(mask)
    if len(rows) == 0:
        return "no pixel"
    return f"{len(rows)} pixels within x {columns.min()}..{columns.max()}, y {rows.min()}..{rows.max()}"


def write_png(path, pixels):
    height, width, _ = pixels.shape
    rows = numpy.concatenate([numpy.zeros((height, 1), numpy.uint8), pixels.reshape(height, width * 3)], axis=1)

    def chunk(kind, data):
        return struct.pack("!I", len(data)) + kind + data + struct.pack("!I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack("!IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows.tobytes(), 6)) + chunk(b"IEND", b""))
