#!/usr/bin/env python3
"""How the calculator looks on a pseudo-terminal this script drives (with
the driver of pty_terminal.py), checked byte for byte and cell for cell:

  colours         TERM=xterm, 8 colours: the discount and the net premium
                  have a contrast of at least 4.5:1 in xterm's default
                  palette.
  cursor          with TERM=xterm-kitty (no cursor style in its entry) Ins
                  changes the cursor's shape; after Ins, a stop and the exit
                  each end with the terminal's own shape (CSI 0 q), also
                  with TERM=xterm-256color, whose entry resets to a block;
                  where the terminal answers the request for the user's
                  shape, a stop, the exit and a fatal signal end with it.
  ascii           LANG, LC_ALL and LC_CTYPE unset (the C locale), and a
                  locale that names UTF-8 but is not installed: through the
                  form, the menu bar, a view, the help and the ladder editor
                  no byte above 0x7F is written; the frames come in the
                  line-drawing set.
  clock           a view open for a few seconds, then closed: within 100 ms
                  the clock shows the time of day.
  names           a file named "ladder€.tab": the notice names it as such
                  in a UTF-8 locale, and as "ladder?.tab" in the C locale.

Usage: pty_looks.py CASE DOMREK LADDER
"""

import os
import re
import shutil
import signal
import sys
import tempfile
import time

from pty_terminal import COLS, ROWS, Run, fail, wait_bytes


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


QUERY = b"\x1bP$q q\x1b\\"


def cursor(binary, ladder):
    # The terminal's own shape where it does not say which the user has; the
    # user's bar (6) where it answers the request for it.
    for term, answer in (("xterm-kitty", None), ("xterm-256color", None), ("xterm-256color", 6)):
        own = b"\x1b[%d q" % (answer or 0)
        run = Run(binary, ladder, term=term)
        try:
            run.wait_for("Netto jaarpremie")
            if answer is not None:
                wait_bytes(run, QUERY, 0, "%s: the cursor style not asked for" % term)
                run.send(b"\x1bP1$r%d q\x1b\\" % answer)
            run.read_for(0.3)
            mark = len(run.output)
            run.send(INS)
            if not run.read_for(2, lambda m: STYLE.search(run.output, mark) is not None):
                fail("%s: Ins sent no cursor-style change" % term)
            run.read_for(0.2)
            # A stop hands the terminal back with the user's shape.
            at = len(run.output)
            os.kill(run.pid, signal.SIGTSTP)
            left = wait_bytes(run, LEAVE, at, "%s: the alternate screen not left for the stop" % term)
            if last_style(run.output, left) != own:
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
            if last_style(run.output) != own:
                fail("%s: the last cursor style at exit is %r" % (term, last_style(run.output)))
            print("cursor, %s: Ins changes the shape; stop and exit end with %r" % (term, own))
        finally:
            run.close()
    # A fatal signal gives the user's shape back too.
    run = Run(binary, ladder, term="xterm-256color")
    try:
        run.wait_for("Netto jaarpremie")
        wait_bytes(run, QUERY, 0, "the cursor style not asked for")
        run.send(b"\x1bP1$r4 q\x1b\\")
        run.read_for(0.3)
        run.send(INS)
        run.read_for(0.5)
        at = len(run.output)
        os.kill(run.pid, signal.SIGSEGV)
        run.wait_exit(5)
        run.read_for(0.5)
        if last_style(run.output) != b"\x1b[4 q" or run.output.rfind(b"\x1b[4 q") < at:
            fail("after a fatal signal the last cursor style is %r" % last_style(run.output))
        print("cursor: a fatal signal ends with the user's shape")
    finally:
        run.close()


def ascii_only(binary, ladder):
    # The C locale; and a locale whose name says UTF-8 but that is not
    # installed, which is not taken on trust (GNU screen runs its window in
    # ASCII then).
    ascii_run(binary, ladder, "C", Run(binary, ladder, unset=("LANG", "LC_ALL", "LC_CTYPE")))
    ascii_run(binary, ladder, "a locale not installed",
              Run(binary, ladder, unset=("LC_CTYPE",), setenv={"LANG": "xx_YY.UTF-8", "LC_ALL": "xx_YY.UTF-8"}))


def ascii_run(binary, ladder, what, run):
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
        print("ascii, %s: %d bytes, none above 0x7F" % (what, len(run.output)))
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


def names(binary, ladder):
    """A file named "ladder€.tab" (empty, so the notice names it): shown as
    that name in a UTF-8 locale, as "ladder?.tab" in the C locale, where no
    byte above 0x7F is written."""
    folder = tempfile.mkdtemp(prefix="domrek-name.")
    path = os.path.join(folder, "ladder\u20ac.tab")
    open(path, "wb").close()
    try:
        for what, env, shown in (("UTF-8", {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}, "ladder\u20ac.tab"),
                                 ("C", {"LANG": "C", "LC_ALL": "C"}, "ladder?.tab")):
            run = Run(binary, ladder, unset=("LC_CTYPE",), setenv=env, args=[path.encode()])
            try:
                run.wait_for("Geen bonus/malus-tabel gevonden")
                run.wait_for(shown)
                if what == "C" and any(b > 0x7F for b in run.output):
                    fail("C locale: a byte above 0x7F written")
                run.send(b" ")
                run.wait_gone("Geen bonus/malus-tabel gevonden")
                run.send(b"\x1bOR")
                run.wait_exit(5)
                print("names, %s: the file shown as %s" % (what, shown))
            finally:
                run.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    case, binary, ladder = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    cases = {"colours": colours, "cursor": cursor, "ascii": ascii_only, "clock": clock, "names": names}
    if case not in cases:
        print("unknown case " + case, file=sys.stderr)
        return 2
    cases[case](binary, ladder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
