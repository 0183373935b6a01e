"""Copies of a shared library as an interrupted copy or a full disk during an update
leaves them, and a FIFO in a library's place: the files the program must refuse to load
without ending. Each damage names the words the refusal gives."""
import os
import shutil

ZEROED_TAIL = 0.30  # the share of the file, at its end, that the zeroed copy holds as zeros


def _cut(size):
    def cut(source, target):
        with open(source, "rb") as f:
            data = f.read(size(os.path.getsize(source)))
        with open(target, "wb") as f:
            f.write(data)
    return cut


def _zero_tail(source, target):
    shutil.copyfile(source, target)
    length = os.path.getsize(target)
    start = length - int(length * ZEROED_TAIL)
    with open(target, "r+b") as f:
        f.seek(start)
        f.write(bytes(length - start))


def _fifo(source, target):
    os.mkfifo(target)


# name: (how the file is made from the real library, the words of the refusal)
DAMAGES = {
    "cut_to_4_kib": (_cut(lambda size: 4096), "cut short: a loadable segment"),
    "cut_to_half": (_cut(lambda size: size // 2), "cut short: a loadable segment"),
    "cut_to_99_percent": (_cut(lambda size: size * 99 // 100), "cut short: a loadable segment"),
    "last_30_percent_zeroed": (_zero_tail, "the trial load crashed (SIGSEGV)"),
    "fifo": (_fifo, "not a regular file"),
}


def make_damaged(damage, source, target):
    """Writes the damaged file at target; returns the words its refusal gives."""
    make, refusal = DAMAGES[damage]
    make(source, target)
    return refusal
