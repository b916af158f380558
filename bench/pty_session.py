"""One run of a program on a fresh pseudo-terminal of its own, read as it
writes: what it sent, how it stands in a model of the terminal, when it
ended, and what the kernel says of its CPU, memory and context switches.
"""

import fcntl
import os
import select
import signal
import struct
import termios
import time

from term_model import TermModel

COLS, ROWS = 80, 25


def written_language(env):
    """env with every program in the language it is written in, whatever the
    person running the bench reads: the screens are recognised by their
    texts. A LC_ALL becomes LANG, so the locale's characters stay."""
    if env.get("LC_ALL"):
        env["LANG"] = env.pop("LC_ALL")
    env["LC_MESSAGES"] = "C"
    env.pop("LANGUAGE", None)
    env.pop("DOMREK_LANG", None)
    return env


class Session:
    """One run of a program on a fresh pseudo-terminal."""

    def __init__(self, argv, cwd, env, keyboard_protocol=False, rows=ROWS, cols=COLS):
        # keyboard_protocol: answer the progressive keyboard protocol's
        # query as a terminal that speaks it does.
        self.keyboard_protocol = keyboard_protocol
        self.protocol_answered = False
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.t0 = time.monotonic()
        pid = os.fork()
        if pid == 0:
            try:
                os.close(master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                os.chdir(cwd)
                os.execvpe(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        self.pid = pid
        self.fd = master
        self.model = TermModel(cols, rows)
        self.total = 0
        self.output = bytearray()
        self.last_byte = None
        self.eof = False
        self.status = None
        self.rusage = None
        self.exit_time = None
        self.on_chunk = None
        try:
            self.pidfd = os.pidfd_open(pid)
        except (AttributeError, OSError):
            self.pidfd = None

    # ---- output ----

    def pump(self, timeout):
        """Waits up to timeout for output or exit; the bytes read."""
        fds = [] if self.eof else [self.fd]
        if self.pidfd is not None and self.status is None:
            fds.append(self.pidfd)
        if not fds:
            time.sleep(max(timeout, 0))
            self._try_reap()
            return 0
        ready, _, _ = select.select(fds, [], [], max(timeout, 0))
        now = time.monotonic()
        got = 0
        if self.fd in ready:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            if not data:
                self.eof = True
            else:
                got = len(data)
                self.output += data
                self.total += got
                self.last_byte = now
                self.model.feed(data)
                if self.keyboard_protocol and not self.protocol_answered and b"\x1b[?u" in self.output:
                    self.protocol_answered = True
                    os.write(self.fd, b"\x1b[?0u")
                if self.on_chunk:
                    self.on_chunk(now, data)
        if self.pidfd is not None and self.pidfd in ready:
            self._reap(os.wait4(self.pid, 0), now)
        elif self.pidfd is None:
            self._try_reap()
        return got

    def _try_reap(self):
        if self.status is None:
            result = os.wait4(self.pid, os.WNOHANG)
            if result[0] != 0:
                self._reap(result, time.monotonic())

    def _reap(self, result, now):
        _, self.status, self.rusage = result
        self.exit_time = now

    def collect(self, quiet, first_timeout, limit=10.0, until=None):
        """Reads one burst: waits up to first_timeout for its first byte, then
        until the output has been quiet for `quiet` (and `until()` holds).
        Answers (bytes, time of first byte, time of last byte)."""
        start = time.monotonic()
        start_total = self.total
        first = None
        while True:
            now = time.monotonic()
            if now - start > limit:
                break
            if first is None:
                wait = first_timeout - (now - start)
                if wait <= 0:
                    break
            else:
                wait = quiet - (now - self.last_byte)
                if wait <= 0:
                    if until is None or until():
                        break
                    wait = quiet
            if self.eof and self.status is not None:
                break
            if self.pump(min(wait, 0.05)) and first is None:
                first = self.last_byte
        return self.total - start_total, first, self.last_byte

    def run_for(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            self.pump(min(left, 0.25))

    # ---- input and exit ----

    def send(self, data):
        t = time.monotonic()
        os.write(self.fd, data)
        return t

    def wait_exit(self, timeout):
        end = time.monotonic() + timeout
        while self.status is None and time.monotonic() < end:
            self.pump(min(end - time.monotonic(), 0.05))
        return self.exit_time

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._reap(os.wait4(self.pid, 0), time.monotonic())
        os.close(self.fd)
        if self.pidfd is not None:
            os.close(self.pidfd)

    # ---- the process ----

    def cpu_ns(self):
        try:
            with open(f"/proc/{self.pid}/schedstat") as f:
                return int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            with open(f"/proc/{self.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
            return ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")

    def peak_rss_kib(self):
        # The high-water mark of the program's own memory. The rusage of the
        # reaped child would also count the runner's pages it had before exec.
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return None

    def context_switches(self):
        count = 0
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    count += int(line.split()[1])
        return count
