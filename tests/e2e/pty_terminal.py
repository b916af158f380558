#!/usr/bin/env python3
"""The calculator on a pseudo-terminal this script drives, for what a real
terminal cannot be made to do on purpose: stop reading.

  blocked SIGNAL  a ladder change committed, then the terminal stops reading
                  while views open and close; SIGNAL must still end the
                  program within a second, the ladder saved and, once the
                  terminal reads again, the terminal handed back. A fatal
                  SIGNAL (SEGV, ABRT) kills it as promptly, the terminal
                  handed back all the same.
  nonblocking     the terminal's descriptions left non-blocking by another
                  program and the terminal slow to read: no frame is lost,
                  the screen ends as the view the user is in, and the
                  terminal's flags are left as they were found.
  protocol        a terminal that answers the keyboard protocol's query: the
                  protocol is pushed, popped for a stop and pushed again on
                  continue, Esc in its form ends the program at once, and it
                  is popped before the alternate screen is left.

  colours         TERM=xterm, 8 colours: the discount and the net premium
                  have a contrast of at least 4.5:1 in xterm's default
                  palette.
  cursor          with TERM=xterm-kitty (no cursor style in its entry) Ins
                  changes the cursor's shape; after Ins, a stop and the exit
                  each end with the terminal's own shape (CSI 0 q), also
                  with TERM=xterm-256color, whose entry resets to a block.
  ascii           LANG, LC_ALL and LC_CTYPE unset (the C locale): through the
                  form, the menu bar, a view, the help and the ladder editor
                  no byte above 0x7F is written; the frames come in the
                  line-drawing set.
  clock           a view open for a few seconds, then closed: within 100 ms
                  the clock shows the time of day.

Usage: pty_terminal.py CASE DOMREK LADDER
"""

import fcntl
import os
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from term_model import TermModel  # noqa: E402

COLS, ROWS = 80, 25
F3 = b"\x1bOR"
# Menu bar, "Reken", the projection closed again: about 2 KB of frames.
VIEW_CYCLE = b"\r\r "
# Step 1's discount as -25.5: the float's bytes in the saved file.
CHANGED_DISCOUNT = bytes([0x00, 0x00, 0xCC, 0xC1])
# Signals the program dies of, once the terminal is put back.
FATAL = ("SEGV", "ABRT", "BUS", "FPE", "ILL")


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


class Run:
    def __init__(self, binary, ladder, nonblocking=False, term="xterm-256color", unset=()):
        self.folder = tempfile.mkdtemp(prefix="domrek-pty.")
        shutil.copyfile(ladder, os.path.join(self.folder, "domrek.tab"))
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.mode = termios.tcgetattr(self.slave)
        if nonblocking:
            flags = fcntl.fcntl(self.slave, fcntl.F_GETFL)
            fcntl.fcntl(self.slave, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        self.flags = fcntl.fcntl(self.slave, fcntl.F_GETFL)
        env = dict(os.environ, TERM=term)
        for name in ("SCHERM",) + tuple(unset):
            env.pop(name, None)
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(self.slave, fd)
                os.chdir(self.folder)
                os.execve(binary, [binary], env)
            finally:
                os._exit(127)
        self.model = TermModel(COLS, ROWS)
        self.output = bytearray()  # every byte the program wrote
        self.status = None

    def read_for(self, seconds, until=None):
        """Feeds the model what the program writes, for up to seconds or
        until until(model) holds."""
        end = time.monotonic() + seconds
        while True:
            if until is not None and until(self.model):
                return True
            left = end - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.master], [], [], min(left, 0.05))
            if ready:
                try:
                    data = os.read(self.master, 65536)
                except OSError:
                    return until is not None and until(self.model)
                self.model.feed(data)
                self.output += data

    def wait_for(self, text, seconds=10):
        if not self.read_for(seconds, lambda m: m.contains(text)):
            fail("no %r on the screen:\n%s" % (text, self.screen()))

    def wait_gone(self, text, seconds=10):
        if not self.read_for(seconds, lambda m: not m.contains(text)):
            fail("%r stays on the screen:\n%s" % (text, self.screen()))

    def send(self, data):
        os.write(self.master, data)

    def unread(self):
        return struct.unpack("i", fcntl.ioctl(self.master, termios.FIONREAD, b"\0\0\0\0"))[0]

    def screen(self, first=0):
        return "\n".join(self.model.text(r) for r in range(first, ROWS))

    def wait_exit(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid != 0:
                self.status = status
                return True
            time.sleep(0.01)
        return False

    def close(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)
        os.close(self.slave)
        shutil.rmtree(self.folder, ignore_errors=True)

    def ladder(self):
        with open(os.path.join(self.folder, "domrek.tab"), "rb") as f:
            return f.read()


def commit_ladder_change(run):
    run.send(b"\r")
    run.send(b"b")
    run.wait_for("Trede   Korting")
    run.send(b"-25.5")
    run.wait_for("-25.5")
    run.send(F3)
    run.wait_gone("Trede   Korting")


def blocked(binary, ladder, signame):
    sig = getattr(signal, "SIG" + signame)
    run = Run(binary, ladder)
    try:
        run.wait_for("Enter=Verwerk")
        commit_ladder_change(run)
        # The terminal stops reading; the program goes on drawing until the
        # terminal's buffer is full.
        for _ in range(40):
            run.send(VIEW_CYCLE)
        time.sleep(0.5)
        if run.unread() < 4000:
            fail("the terminal's buffer never filled (%d bytes unread)" % run.unread())
        if run.wait_exit(0):
            fail("the program ended before the signal")
        os.kill(run.pid, sig)
        t0 = time.monotonic()
        if not run.wait_exit(1.0):
            fail("SIG%s: still running 1 s later with the terminal not reading" % signame)
        took = time.monotonic() - t0
        if signame in FATAL:
            # Killed by it, or (under a sanitizer, which reports first) by
            # the abort that follows.
            if os.WIFEXITED(run.status) and os.WEXITSTATUS(run.status) == 0:
                fail("SIG%s: ended as if nothing happened" % signame)
        elif not os.WIFEXITED(run.status) or os.WEXITSTATUS(run.status) != 0:
            fail("SIG%s: ended with wait status %d" % (signame, run.status))
        elif run.ladder()[0:4] != CHANGED_DISCOUNT:
            fail("SIG%s: the committed ladder change was not saved" % signame)
        # The terminal reads again: it is handed back.
        run.read_for(1.0)
        if run.model.main_grid is not None:
            fail("SIG%s: the terminal is left on the alternate screen" % signame)
        if termios.tcgetattr(run.slave) != run.mode:
            fail("SIG%s: the terminal's mode is not the one found" % signame)
        print("blocked, SIG%s: ended after %.0f ms, terminal restored" % (signame, took * 1000))
    finally:
        run.close()


def projection_screen(binary, ladder):
    """Rows 1..24 of the projection view, as a terminal that reads at once
    shows it (row 0 holds the clock)."""
    run = Run(binary, ladder)
    try:
        run.wait_for("Enter=Verwerk")
        run.send(b"\r\r")
        run.wait_for("Totaal rente gecorrigeerd")
        run.read_for(0.3)
        return run.screen(1)
    finally:
        run.close()


def nonblocking(binary, ladder):
    want = projection_screen(binary, ladder)
    run = Run(binary, ladder, nonblocking=True)
    try:
        run.wait_for("Enter=Verwerk")
        # The terminal falls behind: frames meet a full buffer.
        for _ in range(40):
            run.send(VIEW_CYCLE)
        run.send(b"\r\r")
        time.sleep(0.5)
        if run.unread() < 4000:
            fail("the terminal's buffer never filled (%d bytes unread)" % run.unread())
        # It reads again: what it shows in the end is the view the user is in.
        run.read_for(10, lambda m: run.screen(1) == want)
        run.read_for(0.3)
        if run.screen(1) != want:
            fail("the screen does not show the projection:\n%s" % run.screen())
        run.send(b" ")
        run.wait_gone("Totaal rente gecorrigeerd")
        run.send(F3)
        if not run.wait_exit(5):
            fail("the program did not end")
        run.read_for(0.3)
        if fcntl.fcntl(run.slave, fcntl.F_GETFL) != run.flags:
            fail("the terminal's file status flags were changed")
        print("nonblocking: every frame arrived, the flags left as found")
    finally:
        run.close()


def wait_bytes(run, what, after, why, seconds=5):
    """The offset of what in the program's output after offset after."""
    if not run.read_for(seconds, lambda m: run.output.find(what, after) >= 0):
        fail(why)
    return run.output.find(what, after)


def protocol(binary, ladder):
    push, pop, leave = b"\x1b[>1u", b"\x1b[<u", b"\x1b[?1049l"
    run = Run(binary, ladder)
    try:
        run.wait_for("Netto jaarpremie")
        wait_bytes(run, b"\x1b[?u", 0, "no keyboard protocol query")
        if push in run.output:
            fail("the protocol pushed before the terminal answered")
        run.send(b"\x1b[?0u")
        at = wait_bytes(run, push, 0, "the protocol not pushed on the answer")
        # A stop hands the terminal back with the protocol popped first; a
        # continue takes it again.
        os.kill(run.pid, signal.SIGTSTP)
        popped = wait_bytes(run, pop, at, "the protocol not popped for the stop")
        left = wait_bytes(run, leave, at, "the alternate screen not left for the stop")
        if popped > left:
            fail("the protocol popped after the alternate screen was left")
        run.read_for(0.3)
        os.kill(run.pid, signal.SIGCONT)
        back = wait_bytes(run, push, left, "the protocol not pushed again on continue")
        run.wait_for("Netto jaarpremie")
        start = time.monotonic()
        run.send(b"\x1b[27u")
        run.read_for(1.0, lambda m: run.output.find(leave, back) >= 0)
        if not run.wait_exit(2):
            fail("Esc in the protocol's form did not end the program")
        print("protocol: Esc to exit %.1f ms" % ((time.monotonic() - start) * 1000))
        run.read_for(0.2)
        popped = run.output.find(pop, back)
        left = run.output.find(leave, back)
        if popped < 0 or left < 0 or popped > left:
            fail("the protocol not popped before the alternate screen was left at the end")
    finally:
        run.close()


# xterm's default palette, its colours 0..15, and the contrast of two of them
# as the web's accessibility guidelines count it.
XTERM = [(0, 0, 0), (205, 0, 0), (0, 205, 0), (205, 205, 0), (0, 0, 238), (205, 0, 205), (0, 205, 205),
         (229, 229, 229), (127, 127, 127), (255, 0, 0), (0, 255, 0), (255, 255, 0), (92, 92, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a) + 0.05, luminance(b) + 0.05))
    return lb / la


def xterm_colours(attrs):
    """The colours xterm shows a cell of the model in: bold brightens colours
    0..7, reverse swaps; xterm's own are black on white."""
    a = dict(attrs)
    fg, bg = a.get("fg"), a.get("bg")
    fg = 0 if fg is None else fg - 30 if fg < 90 else fg - 90 + 8
    bg = 15 if bg is None else bg - 40 if bg < 100 else bg - 100 + 8
    if a.get(1) and fg < 8:
        fg += 8
    if a.get(7):
        fg, bg = bg, fg
    return XTERM[fg], XTERM[bg]


def colours(binary, ladder):
    run = Run(binary, ladder, term="xterm")
    try:
        run.wait_for("Netto jaarpremie")
        run.send(b"1000\r")
        run.read_for(5, lambda m: "." in run.model.text(row_of(run, "Netto jaarpremie")).split(":", 1)[1])
        run.read_for(0.3)
        for label in ("Kortingspercentage", "Netto jaarpremie"):
            row = row_of(run, label)
            line = run.model.text(row)
            start = line.index(":", line.index(label)) + 1
            cells = [(c, run.model.grid[row][c]) for c in range(start, COLS) if line[c] != " "]
            if not cells:
                fail("%s shows no value" % label)
            for c, (ch, attrs) in cells:
                ratio = contrast(*xterm_colours(attrs))
                if ratio < 4.5:
                    fail("%s: %r at column %d has a contrast of %.2f:1 (%r)" % (label, ch, c, ratio, attrs))
            print("colours: %s %s, contrast %.2f:1" % (label, line[start:].strip(),
                                                       contrast(*xterm_colours(cells[0][1][1]))))
        run.send(b"\x1b")
        run.wait_exit(5)
    finally:
        run.close()


def row_of(run, text):
    for r in range(ROWS):
        if text in run.model.text(r):
            return r
    fail("no %r on the screen:\n%s" % (text, run.screen()))
    return -1


STYLE = re.compile(rb"\x1b\[([0-9]) q")
INS = b"\x1b[2~"
LEAVE = b"\x1b[?1049l"


def last_style(output, before=None):
    styles = [m.group(0) for m in STYLE.finditer(output, 0, len(output) if before is None else before)]
    return styles[-1] if styles else None


def cursor(binary, ladder):
    for term in ("xterm-kitty", "xterm-256color"):
        run = Run(binary, ladder, term=term)
        try:
            run.wait_for("Netto jaarpremie")
            run.read_for(0.3)
            mark = len(run.output)
            run.send(INS)
            if not run.read_for(2, lambda m: STYLE.search(run.output, mark) is not None):
                fail("%s: Ins sent no cursor-style change" % term)
            run.read_for(0.2)
            # A stop hands the terminal back with its own shape.
            at = len(run.output)
            os.kill(run.pid, signal.SIGTSTP)
            left = wait_bytes(run, LEAVE, at, "%s: the alternate screen not left for the stop" % term)
            if last_style(run.output, left) != b"\x1b[0 q":
                fail("%s: before the stop the cursor style is %r" % (term, last_style(run.output, left)))
            run.read_for(0.3)
            os.kill(run.pid, signal.SIGCONT)
            run.read_for(2, lambda m: run.output.find(b"\x1b[?1049h", left) >= 0)
            run.wait_for("Netto jaarpremie")
            run.read_for(0.3)
            run.send(b"\x1b")
            if not run.wait_exit(5):
                fail("%s: Esc did not end the program" % term)
            run.read_for(0.3)
            if last_style(run.output) != b"\x1b[0 q":
                fail("%s: the last cursor style at exit is %r" % (term, last_style(run.output)))
            print("cursor, %s: Ins changes the shape; stop and exit end with CSI 0 q" % term)
        finally:
            run.close()


def ascii_only(binary, ladder):
    run = Run(binary, ladder, unset=("LANG", "LC_ALL", "LC_CTYPE"))
    try:
        run.wait_for("Netto jaarpremie")
        run.send(b"\r\r")  # the menu bar, then its first item: the projection
        run.wait_for("Totaal rente gecorrigeerd")
        run.send(b" ")
        run.wait_gone("Totaal rente gecorrigeerd")
        run.send(b"\x1bOP")  # F1: the help
        run.wait_for("Druk op een toets")
        run.send(b" ")
        run.wait_gone("Druk op een toets")
        run.send(b"\rb")
        run.wait_for("Trede   Korting")
        run.send(b"\x1b")
        run.wait_gone("Trede   Korting")
        run.send(b"\x1b")
        if not run.wait_exit(5):
            fail("Esc did not end the program")
        run.read_for(0.3)
        high = [i for i, b in enumerate(run.output) if b > 0x7F]
        if high:
            i = high[0]
            fail("%d bytes above 0x7F, the first at %d: %r" % (len(high), i, bytes(run.output[max(i - 20, 0):i + 10])))
        if b"\x1b(0" not in run.output:
            fail("the frames are not drawn in the line-drawing set")
        print("ascii: %d bytes, none above 0x7F" % len(run.output))
    finally:
        run.close()


def clock(binary, ladder):
    run = Run(binary, ladder)
    try:
        run.wait_for("Netto jaarpremie")
        run.send(b"\r\r")
        run.wait_for("Totaal rente gecorrigeerd")
        run.read_for(2.5)
        run.send(b" ")
        closed = time.time()
        run.read_for(2, lambda m: not m.contains("Totaal rente gecorrigeerd"))
        run.read_for(0.1 - (time.time() - closed))
        shown = run.model.text(0, COLS - 10, 8)
        now = time.time()
        right = {time.strftime("%H:%M:%S", time.localtime(t)) for t in (now, now - 0.1)}
        if shown not in right:
            fail("100 ms after the view closed the clock shows %r at %s" % (shown, time.strftime("%H:%M:%S")))
        print("clock: %s right after the view closed" % shown)
        run.send(b"\x1b")
        run.wait_exit(5)
    finally:
        run.close()


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    case, binary, ladder = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if case == "blocked":
        for name in sys.argv[4:] or ["TERM"]:
            blocked(binary, ladder, name)
    elif case == "nonblocking":
        nonblocking(binary, ladder)
    elif case == "protocol":
        protocol(binary, ladder)
    elif case == "colours":
        colours(binary, ladder)
    elif case == "cursor":
        cursor(binary, ladder)
    elif case == "ascii":
        ascii_only(binary, ladder)
    elif case == "clock":
        clock(binary, ladder)
    else:
        print("unknown case " + case, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
