"""System calls a program makes, counted by strace following it: attached
to a running process, the calls begun in a window of time.
"""

import os
import select
import shutil
import subprocess
import tempfile
import time


def strace_attach(session):
    """strace following the program, its log with times, once it says it is
    attached: (process, log path), or None where strace cannot attach."""
    if shutil.which("strace") is None:
        return None
    fd, log = tempfile.mkstemp(prefix="domrek-bench-strace-")
    os.close(fd)
    proc = subprocess.Popen(["strace", "-f", "-ttt", "-o", log, "-p", str(session.pid)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    end = time.monotonic() + 3.0
    said = b""
    while b"attached" not in said and time.monotonic() < end and proc.poll() is None:
        ready, _, _ = select.select([proc.stderr], [], [], 0.1)
        if ready:
            said += os.read(proc.stderr.fileno(), 4096)
        session.pump(0)
    if b"attached" not in said:
        proc.kill()
        proc.wait()
        os.unlink(log)
        return None
    return proc, log


def count_calls(log, start, end):
    """System calls the log shows begun between start and end (epoch
    seconds); a call resumed after a signal or a switch counts once."""
    calls = 0
    with open(log) as f:
        for line in f:
            fields = line.split(None, 2)
            if len(fields) < 3:
                continue
            try:
                at = float(fields[1])
            except ValueError:
                continue
            rest = fields[2]
            if rest.startswith(("<...", "---", "+++")) or "(" not in rest.split(" ", 1)[0]:
                continue
            if start <= at <= end:
                calls += 1
    return calls
