#!/usr/bin/env python3
"""The calculator on a pseudo-terminal this script drives, for what a real
terminal cannot be made to do on purpose: stop reading.

  blocked SIGNAL  a ladder change committed, then the terminal stops reading
                  while views open and close; SIGNAL must still end the
                  program within a second, the ladder saved and, once the
                  terminal reads again, the terminal handed back. A fatal
                  SIGNAL (SEGV, ABRT) kills it as promptly, the terminal
                  handed back all the same. SIGNAL is a name without SIG
                  (TERM, IO, STKFLT) or RTMIN+N / RTMAX-N.
  stucklock SIGNAL  a ladder change committed while another process holds
                  the file's lock and never gives it up: SIGNAL ends the
                  program within a second all the same, the change saved
                  and the missing lock named on standard error.
  nonblocking     the terminal's descriptions left non-blocking by another
                  program and the terminal slow to read: no frame is lost,
                  the screen ends as the view the user is in, and the
                  terminal's flags are left as they were found.
  protocol        a terminal that answers the keyboard protocol's query: the
                  protocol is pushed, popped for a stop and pushed again on
                  continue, Esc in its form ends the program at once, and it
                  is popped before the alternate screen is left.
  scroll          the ladder editor scrolled row by row on terminals with
                  a scroll region and margins, a scroll region only and
                  neither: the screen is what a repaint shows.
  leaving         Esc writes each reset once and clears nothing.
  mouse           a terminal that reports the mouse in xterm's SGR form: a
                  click on "Bonus/Malus-Tabel" opens the ladder editor, a
                  click on a cell moves there, the wheel scrolls; reporting
                  is switched off for a stop and on again on continue, and
                  off before the alternate screen is left at the end.
  middle          a 132 x 43 window: the 80 x 25 form drawn in its middle,
                  a click on a field reaching that field, the cursor shown
                  in it.

Usage: pty_terminal.py CASE DOMREK LADDER
"""

import fcntl
import os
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
    def __init__(self, binary, ladder, nonblocking=False, term="xterm-256color", unset=(), args=(), size=(ROWS, COLS),
                 setenv=None):
        self.rows, self.cols = size
        self.folder = tempfile.mkdtemp(prefix="domrek-pty.")
        shutil.copyfile(ladder, os.path.join(self.folder, "domrek.tab"))
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", self.rows, self.cols, 0, 0))
        self.mode = termios.tcgetattr(self.slave)
        if nonblocking:
            flags = fcntl.fcntl(self.slave, fcntl.F_GETFL)
            fcntl.fcntl(self.slave, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        self.flags = fcntl.fcntl(self.slave, fcntl.F_GETFL)
        env = dict(os.environ, TERM=term)
        env.update(setenv or {})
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
                os.execve(binary, [binary] + list(args), env)
            finally:
                os._exit(127)
        self.model = TermModel(self.cols, self.rows)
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
        return "\n".join(self.model.text(r) for r in range(first, self.rows))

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


def signal_number(name):
    """TERM, IO, RTMIN+1, RTMAX-2, ... as a signal number."""
    for base in ("RTMIN", "RTMAX"):
        if name.startswith(base):
            offset = int(name[len(base):] or "0")
            return getattr(signal, "SIG" + base) + offset
    return getattr(signal, "SIG" + name)


def blocked(binary, ladder, signame):
    sig = signal_number(signame)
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


def stucklock(binary, ladder, signame):
    sig = signal_number(signame)
    run = Run(binary, ladder)
    holder = None
    try:
        run.wait_for("Enter=Verwerk")
        commit_ladder_change(run)
        holder = os.open(os.path.join(run.folder, "domrek.tab"), os.O_RDONLY)
        fcntl.flock(holder, fcntl.LOCK_EX)
        os.kill(run.pid, sig)
        t0 = time.monotonic()
        if not run.wait_exit(1.0):
            fail("SIG%s with the lock held: still running 1 s later" % signame)
        took = time.monotonic() - t0
        if not os.WIFEXITED(run.status) or os.WEXITSTATUS(run.status) != 0:
            fail("SIG%s with the lock held: ended with wait status %d" % (signame, run.status))
        if run.ladder()[0:4] != CHANGED_DISCOUNT:
            fail("SIG%s with the lock held: the committed ladder change was not saved" % signame)
        run.read_for(0.5)
        if b"could not be locked" not in run.output:
            fail("SIG%s with the lock held: the missing lock is not named" % signame)
        if run.model.main_grid is not None or termios.tcgetattr(run.slave) != run.mode:
            fail("SIG%s with the lock held: the terminal is not handed back" % signame)
        print("stucklock, SIG%s: ended after %.0f ms, the change saved" % (signame, took * 1000))
    finally:
        if holder is not None:
            os.close(holder)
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


MOUSE_ON, MOUSE_OFF = b"\x1b[?1000;1006h", b"\x1b[?1006;1000l"


def press(row, col, button=0):
    """A press and its release at a 0-based cell, as xterm reports them."""
    at = b"%d;%d;%d" % (button, col + 1, row + 1)
    return b"\x1b[<" + at + b"M" + (b"\x1b[<" + at + b"m" if button < 64 else b"")


def mouse(binary, ladder):
    # 31 steps, each going on to the next: every cell is one the ladder can use.
    steps = b"".join(struct.pack("<f4h", float(k), min(k + 1, 31), 1, 1, 1) for k in range(1, 32))
    path = os.path.join(tempfile.mkdtemp(prefix="domrek-ladder."), "domrek.tab")
    with open(path, "wb") as f:
        f.write(steps)
    run = Run(binary, path)
    try:
        run.wait_for("Netto jaarpremie")
        on = wait_bytes(run, MOUSE_ON, 0, "mouse reporting not switched on")
        run.send(press(1, 12))
        run.wait_for("Trede   Korting")
        # Step 3, after one claim: the cursor moves there, so what is typed
        # lands in that cell.
        run.send(press(6, 41))
        run.read_for(0.2)
        run.send(b"9")
        if not run.read_for(3, lambda m: m.text(6, 40, 2) == "9 "):
            fail("the click did not move to the cell:\n%s" % run.screen())
        run.send(press(10, 30, 65))
        if not run.read_for(3, lambda m: m.text(4, 10, 5) == "\u2502   4"):
            fail("the wheel did not scroll the table:\n%s" % run.screen())
        # Ctrl-Z: reporting off before the alternate screen is left; on again
        # on continue.
        run.send(b"\x1a")
        off = wait_bytes(run, MOUSE_OFF, on, "mouse reporting not switched off for the stop")
        left = wait_bytes(run, b"\x1b[?1049l", on, "the alternate screen not left for the stop")
        if off > left:
            fail("mouse reporting switched off only after the alternate screen was left")
        run.read_for(0.3)
        os.kill(run.pid, signal.SIGCONT)
        back = wait_bytes(run, MOUSE_ON, off, "mouse reporting not switched on again on continue")
        run.wait_for("Trede   Korting")
        run.send(F3)
        run.wait_gone("Trede   Korting")
        run.send(F3)
        if not run.wait_exit(5):
            fail("the program did not end")
        run.read_for(0.3)
        off = run.output.find(MOUSE_OFF, back)
        left = run.output.find(b"\x1b[?1049l", back)
        if off < 0 or left < 0 or off > left:
            fail("mouse reporting not switched off before the alternate screen was left at the end")
        if run.ladder()[2 * 12 + 6:2 * 12 + 8] != struct.pack("<h", 9):
            fail("step 3's next step after a claim is not 9 in the file")
    finally:
        run.close()
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)
    # --no-mouse: reporting never switched on.
    run = Run(binary, ladder, args=["--no-mouse"])
    try:
        run.wait_for("Netto jaarpremie")
        run.send(F3)
        run.wait_exit(5)
        run.read_for(0.3)
        if MOUSE_ON in run.output:
            fail("--no-mouse: mouse reporting switched on")
    finally:
        run.close()
    print("mouse: click, cell, wheel; off for a stop and at the end; --no-mouse keeps it off")


def thirty_one_steps():
    """A ladder file of 31 steps, each going on to the next; its path."""
    steps = b"".join(struct.pack("<f4h", float(k), min(k + 1, 31), 1, 1, 1) for k in range(1, 32))
    path = os.path.join(tempfile.mkdtemp(prefix="domrek-ladder."), "domrek.tab")
    with open(path, "wb") as f:
        f.write(steps)
    return path


def scroll(binary, _ladder):
    # The editor scrolled row by row down to step 31 and back, on terminals
    # with a scroll region and margins, a scroll region only, and neither:
    # what the terminal shows is what a repaint from scratch then shows.
    path = thirty_one_steps()
    try:
        # The last: the screen in the middle of a larger window, the
        # regions and margins in the window's rows and columns.
        for term, size in (("xterm-256color", (ROWS, COLS)), ("tmux-256color", (ROWS, COLS)),
                           ("vt100", (ROWS, COLS)), ("xterm-256color", (43, 132)), ("tmux-256color", (43, 132))):
            run = Run(binary, path, term=term, size=size)
            try:
                run.wait_for("Netto jaarpremie")
                run.send(b"\r")
                run.read_for(0.2)
                run.send(b"b")
                run.wait_for("Trede   Korting")
                down = b"\x1b[B" if term == "vt100" else b"\x1bOB"
                up = b"\x1b[A" if term == "vt100" else b"\x1bOA"
                for key in [down] * 30 + [up] * 10 + [down] * 3:
                    run.send(key)
                    run.read_for(0.03)
                run.read_for(0.3)
                # The title bar's clock may tick meanwhile: the rows below it.
                title = next(r for r in range(run.rows) if "DOMREK" in run.model.text(r))
                scrolled = run.screen(title + 1)
                if "\u2191" not in scrolled:
                    fail("%s: the table did not scroll:\n%s" % (term, scrolled))
                # A resize to the same size repaints every cell.
                fcntl.ioctl(run.slave, termios.TIOCSWINSZ, struct.pack("HHHH", run.rows, run.cols, 0, 0))
                os.kill(run.pid, signal.SIGWINCH)
                run.read_for(0.5)
                if run.screen(title + 1) != scrolled:
                    fail("%s %s: the scrolled screen differs from the repainted one:\n%s\n----\n%s"
                         % (term, size, scrolled, run.screen(title + 1)))
                run.send(F3)
                run.wait_gone("Trede   Korting")
            finally:
                run.close()
    finally:
        shutil.rmtree(os.path.dirname(path), ignore_errors=True)
    print("scroll: the editor's rows moved by the scroll region (with and without margins) show what a repaint shows")


def leaving(binary, ladder):
    # Esc at the end writes each reset once, and no screen clear before
    # the alternate screen is left: the user's own screen comes back whole.
    run = Run(binary, ladder)
    try:
        run.wait_for("Netto jaarpremie")
        run.send(b"1")
        run.read_for(0.3)
        before = len(run.output)
        run.send(b"\x1b")
        if not run.wait_exit(5):
            fail("Esc did not end the program")
        run.read_for(0.3)
        written = bytes(run.output[before:])
        for reset in (b"\x1b[0 q", MOUSE_OFF, b"\x1b[?1l", b"\x1b[?25h", b"\x1b[?1049l"):
            if written.count(reset) != 1:
                fail("at exit %r is sent %d times: %r" % (reset, written.count(reset), written))
        if b"\x1b[2J" in written or b"\x1b[H" in written:
            fail("the screen is cleared before the alternate screen is left: %r" % written)
    finally:
        run.close()
    print("leaving: each reset once, no clear")


def middle(binary, ladder):
    run = Run(binary, ladder, size=(43, 132))
    try:
        run.wait_for("Netto jaarpremie")
        top, left = (43 - 25) // 2, (132 - 80) // 2
        rows = [run.model.text(r) for r in range(43)]
        title = next((r for r, line in enumerate(rows) if "DOMREK" in line), -1)
        if title != top:
            fail("the title row is row %d of the window, not %d:\n%s" % (title, top, run.screen()))
        if any(line.strip() for line in rows[:top] + rows[top + 25:]):
            fail("text above or below the form:\n%s" % run.screen())
        step = next(r for r, line in enumerate(rows) if "Huidige bonus/malus trede" in line)
        field = rows[step].index("[") + 1
        if rows[step][:left].strip() or run.model.text(top)[:left].strip():
            fail("text left of the form:\n%s" % run.screen())
        # A click on the step field, then a digit typed: it lands there.
        run.send(press(step, field))
        run.read_for(0.3)
        run.send(b"7")
        if not run.read_for(3, lambda m: m.text(step, field, 2) == "7 "):
            fail("the click did not reach the step field:\n%s" % run.screen())
        run.send(F3)
        if not run.wait_exit(5):
            fail("the program did not end")
    finally:
        run.close()
    print("middle: the form in the middle of 132 x 43, a click reaching its field")


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    case, binary, ladder = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if case == "blocked":
        for name in sys.argv[4:] or ["TERM"]:
            blocked(binary, ladder, name)
    elif case == "stucklock":
        for name in sys.argv[4:] or ["TERM"]:
            stucklock(binary, ladder, name)
    elif case == "nonblocking":
        nonblocking(binary, ladder)
    elif case == "protocol":
        protocol(binary, ladder)
    elif case == "mouse":
        mouse(binary, ladder)
    elif case == "scroll":
        scroll(binary, ladder)
    elif case == "leaving":
        leaving(binary, ladder)
    elif case == "middle":
        middle(binary, ladder)
    else:
        print("unknown case " + case, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
