#!/usr/bin/env python3
"""The calculator's screens photographed in a real terminal under Xvfb, and
the contrast of every text and bar measured from the pixels, as the web's
accessibility guidelines count it (WCAG 2 relative luminance).

  screen_contrast.py TERMINAL MODE DOMREK LADDER
  screen_contrast.py TERMINAL cursor DOMREK LADDER
  screen_contrast.py TERMINAL middle DOMREK LADDER

TERMINAL is xterm or kitty (kitty with LIBGL_ALWAYS_SOFTWARE=1), MODE 256
(TERM=xterm-256color, no COLORTERM) or truecolor (COLORTERM=truecolor).
The main form with its answer, the menu bar, the projection, the ladder
editor, a question box and the advice view with its chart are each taken
from the X server's frame buffer (Xvfb -fbdir, an XWD file). In each
character cell the most common colour is the background; the colour that
stands out most from it among those that fill at least a few pixels is the
foreground (glyph edges blend the two and so stand out less). Every pair
must reach 4.5:1; the menu bar's hot keys must differ from their titles'
letters; the chart legend's swatches must be the bars' colours. Prints the
table of the pairs measured. The cursor case starts the program after
printf '\\e[6 q' (a bar cursor) and checks from the pixels that the bar is
back after the program's exit. The middle case opens a 132 x 43 window and
checks that the form stands in its middle and that clicks reach it. Exit 77 where the terminal or the X server
cannot be had.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_looks import contrast  # noqa: E402

COLS, ROWS = 80, 25
CURSOR = (0x12, 0x34, 0x56)  # the terminal's cursor colour, left out of the measuring
LEAST = 4.5


def skip(why):
    print("skipped: " + why)
    sys.exit(77)


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def read_xwd(path):
    """The frame buffer as (width, height, rows of (r, g, b))."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32:
        fail("a frame buffer of %d bits per pixel" % bits_per_pixel)
    start = header_size + 12 * ncolors
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        if byte_order == 0:  # least significant byte first: B G R X
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * width, 4)])
        else:
            rows.append([(line[i + 1], line[i + 2], line[i + 3]) for i in range(0, 4 * width, 4)])
    return width, height, rows


class Shot:
    """One screenshot cut into the terminal's character cells."""

    def __init__(self, path, geometry, cols=COLS, rows=ROWS):
        x, y, w, h = geometry
        _, _, pixels = read_xwd(path)
        self.cw, self.ch = w // cols, h // rows
        self.x, self.y = x, y
        self.pixels = pixels

    def histogram(self, row, col):
        counts = {}
        for py in range(self.y + row * self.ch, self.y + (row + 1) * self.ch):
            line = self.pixels[py]
            for px in range(self.x + col * self.cw, self.x + (col + 1) * self.cw):
                counts[line[px]] = counts.get(line[px], 0) + 1
        return counts

    def pair(self, row, col):
        """(background, foreground) of a cell, or None for a cell of one
        colour, the cursor's or one of mere glyph edges."""
        counts = self.histogram(row, col)
        if CURSOR in counts:
            return None
        bg = max(counts, key=counts.get)
        # A cell all but filled by one colour is a block (a bar): measured
        # against the chart's background instead (bar_pairs).
        if counts[bg] >= 0.9 * sum(counts.values()):
            return None
        solid = [c for c, n in counts.items() if n >= 4 and distance(c, bg) >= 24]
        if not solid:
            return None
        return bg, max(solid, key=lambda c: contrast(c, bg))


def distance(a, b):
    return sum(abs(x - y) for x, y in zip(a, b))


def blend_of(c, bg, fg):
    """Whether c lies between bg and fg, as an edge pixel mixing the two
    does (a few levels off for rounding)."""
    span = [f - b for f, b in zip(fg, bg)]
    length = sum(d * d for d in span)
    if length == 0:
        return False
    t = sum((x - b) * d for x, b, d in zip(c, bg, span)) / length
    if not 0.0 <= t <= 1.0:
        return False
    return distance(c, tuple(b + t * d for b, d in zip(bg, span))) <= 16


def hexed(rgb):
    return "#%02x%02x%02x" % rgb


class Terminal:
    def __init__(self, kind, mode, domrek, ladder, before="", size=(COLS, ROWS)):
        self.cols, self.rows = size
        for tool in ("Xvfb", kind, "xdotool"):
            if shutil.which(tool) is None:
                skip("%s not installed" % tool)
        self.dir = tempfile.mkdtemp(prefix="domrek-contrast.")
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        shutil.copyfile(ladder, os.path.join(self.work, "domrek.tab"))
        self.procs = []
        display_file = os.path.join(self.dir, "display")
        fd = os.open(display_file, os.O_WRONLY | os.O_CREAT, 0o600)
        self.procs.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(fd), "-screen", "0", "1400x1000x24", "-fbdir", self.dir, "-nolisten", "tcp"],
            pass_fds=(fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(fd)
        deadline = time.time() + 10
        while not open(display_file).read().strip():
            if time.time() > deadline:
                skip("Xvfb did not start")
            time.sleep(0.05)
        self.env = dict(os.environ, DISPLAY=":" + open(display_file).read().strip())
        run = os.path.join(self.dir, "run.sh")
        colourterm = "export COLORTERM=truecolor" if mode == "truecolor" else "unset COLORTERM"
        with open(run, "w") as f:
            f.write("cd '%s'\nexport TERM=xterm-256color LANG=C.UTF-8\nunset LC_ALL SCHERM NO_COLOR\n%s\n"
                    "%s'%s'\nexec sleep 3600\n" % (self.work, colourterm, before, domrek))
        self.cls = "domrek-contrast-%d" % os.getpid()
        if kind == "xterm":
            cmd = ["xterm", "-class", self.cls, "-geometry", "%dx%d+0+0" % size, "-b", "0", "-bw", "0", "+sb",
                   "-fn", "10x20", "-cr", hexed(CURSOR), "-xrm", "XTerm*cursorBlink: false",
                   "-xrm", "XTerm*allowSendEvents: true", "-e", "sh", run]
        else:
            cmd = ["kitty", "--config", "NONE", "--class", self.cls, "-o", "font_size=12", "-o",
                   "initial_window_width=%dc" % size[0], "-o", "initial_window_height=%dc" % size[1], "-o",
                   "window_padding_width=0", "-o", "cursor=" + hexed(CURSOR), "-o", "cursor_blink_interval=0",
                   "-o", "remember_window_size=no", "-o", "placement_strategy=top-left", "sh", run]
            self.env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        self.procs.append(subprocess.Popen(cmd, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.window = None
        deadline = time.time() + 60
        while self.window is None:
            found = self.xdotool("search", "--class", self.cls)
            ids = found.split()
            if ids:
                self.window = ids[-1]
            elif time.time() > deadline:
                self.close()
                skip("no %s window came up" % kind)
            else:
                time.sleep(0.2)
        self.xdotool("windowfocus", "--sync", self.window)
        # The program's first frame: its title row drawn (slow under the
        # sanitizers on a loaded machine).
        deadline = time.time() + 90
        while not self.drawn():
            if time.time() > deadline:
                self.close()
                # kitty renders in software here: a window that stays blank
                # is the terminal not coming up (the xterm cases draw the
                # same program with X's own fonts and fail where it is ours).
                if kind == "kitty":
                    skip("kitty showed nothing within 90 s: its software rendering did not come up")
                fail("the program drew nothing in %s" % kind)
            time.sleep(0.2)
        self.settle()

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True, text=True).stdout

    def geometry(self):
        out = self.xdotool("getwindowgeometry", "--shell", self.window)
        g = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def frame_bytes(self):
        with open(os.path.join(self.dir, "Xvfb_screen0"), "rb") as f:
            return f.read()

    def drawn(self):
        """Whether the window shows more than one colour."""
        try:
            _, _, pixels = read_xwd(os.path.join(self.dir, "Xvfb_screen0"))
            x, y, w, h = self.geometry()
        except (OSError, KeyError, ValueError, struct.error):
            return False
        seen = set()
        for py in range(y, min(y + h, len(pixels)), 4):
            seen.update(pixels[py][x:x + w:4])
            if len(seen) > 2:
                return True
        return False

    def settle(self):
        """Until the screen has not changed for half a second (at most 10 s):
        the program has drawn what the keys asked for."""
        last = self.frame_bytes()
        still_since = time.time()
        deadline = time.time() + 10
        while time.time() - still_since < 0.5 and time.time() < deadline:
            time.sleep(0.1)
            now = self.frame_bytes()
            if now != last:
                last, still_since = now, time.time()

    def keys(self, *keys):
        for k in keys:
            if k.startswith("type:"):
                self.xdotool("type", "--delay", "60", k[5:])
            else:
                self.xdotool("key", k)
            time.sleep(0.15)
            self.settle()

    def click(self, row, col):
        """A click in the middle of a window cell."""
        x, y, w, h = self.geometry()
        cw, ch = w // self.cols, h // self.rows
        self.xdotool("mousemove", "--sync", str(x + col * cw + cw // 2), str(y + row * ch + ch // 2))
        time.sleep(0.2)
        self.xdotool("click", "1")
        self.settle()

    def cursor_pixels(self):
        """Where the terminal's cursor colour is on the screen: (count,
        width of the box around them, height)."""
        _, _, pixels = read_xwd(os.path.join(self.dir, "Xvfb_screen0"))
        spots = [(x, y) for y, line in enumerate(pixels) for x, p in enumerate(line) if p == CURSOR]
        if not spots:
            return 0, 0, 0
        xs, ys = [x for x, _ in spots], [y for _, y in spots]
        return len(spots), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1

    def shot(self):
        return Shot(os.path.join(self.dir, "Xvfb_screen0"), self.geometry())

    def shot_of(self, cols, rows):
        return Shot(os.path.join(self.dir, "Xvfb_screen0"), self.geometry(), cols, rows)

    def close(self):
        for p in reversed(self.procs):
            p.kill()
            p.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def dominant(shot, row, col):
    counts = shot.histogram(row, col)
    return max(counts, key=counts.get)


def bar_pairs(shot):
    """The chart's bars against its background: a cell filled by one colour
    beside one of another (rows 11..18, the chart's columns)."""
    pairs = []
    for r in range(11, 19):
        for c in range(14, 71):
            a, b = dominant(shot, r, c), dominant(shot, r, c + 1)
            if a != b and shot.pair(r, c) is None and shot.pair(r, c + 1) is None:
                pairs.append((r, c, (a, b)))
    return pairs


def text_in(shot, row):
    """Whether a row shows anything: a cell with a foreground."""
    return any(shot.pair(row, c) is not None for c in range(COLS))


def cursor_given_back(kind, domrek, ladder):
    """The user's bar cursor (printf '\\e[6 q' before the start) is the bar
    again after the program's exit, which changed it meanwhile."""
    term = Terminal(kind, "256", domrek, ladder, before="printf '\\033[6 q'\n")
    try:
        term.keys("Insert", "Insert")
        during = term.cursor_pixels()
        term.keys("Escape")
        after = term.cursor_pixels()
    finally:
        term.close()
    print("%s: cursor pixels, box width and height: in the form %r, after the exit %r" % (kind, during, after))
    if during[0] == 0 or after[0] == 0:
        fail("no cursor to be seen (%r, %r)" % (during, after))
    if not during[1] > after[1] or after[1] > 3:
        fail("after the exit the cursor is %d pixels wide, no bar" % after[1])
    print("%s: the bar cursor is back after the exit" % kind)
    return 0


def click_in_the_middle(kind, domrek, ladder):
    """In a 132 x 43 window the form stands in its middle (9 rows above, 26
    columns left of it) and a click reaches what is drawn there: a click on
    the title "Bonus/Malus-Tabel" opens the ladder editor, a click on step
    2's discount moves there, and what is typed there is saved."""
    term = Terminal(kind, "256", domrek, ladder, size=(132, 43))
    top, left = 9, 26
    try:
        s = term.shot_of(132, 43)
        title = [c for c in range(132) if s.pair(top, c) is not None]
        if not title or title[0] < left or title[-1] >= left + 80:
            fail("the title row is not in the middle: cells %r" % title[:3])
        if any(s.pair(r, c) is not None for r in (0, top - 1, top + 25, 42) for c in range(132)):
            fail("something drawn above or below the form")
        term.click(top + 1, left + 12)  # "Bonus/Malus-Tabel" on the menu bar
        term.click(top + 5, left + 22)  # step 2's discount
        term.keys("ctrl+Delete", "type:7", "F3", "Escape")
        # The exit saves the changed ladder.
        path = os.path.join(term.work, "domrek.tab")
        # As long as a first frame may take on a busy machine.
        deadline = time.time() + 90
        while True:
            with open(path, "rb") as f:
                saved = f.read()
            if struct.unpack("<f", saved[12:16])[0] == 7.0 or time.time() > deadline:
                break
            time.sleep(0.1)
    finally:
        term.close()
    discount = struct.unpack("<f", saved[12:16])[0]
    if discount != 7.0:
        fail("step 2's discount is %r, not the 7 typed after the clicks" % discount)
    print("%s: the form in the middle of 132 x 43; clicks reach the menu bar and a cell" % kind)
    return 0


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    kind, mode, domrek, ladder = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), os.path.abspath(sys.argv[4])
    if mode == "cursor":
        return cursor_given_back(kind, domrek, ladder)
    if mode == "middle":
        return click_in_the_middle(kind, domrek, ladder)
    term = Terminal(kind, mode, domrek, ladder)
    shots = {}
    try:
        term.keys("type:1531", "Tab", "type:12")
        shots["main form"] = term.shot()
        term.keys("Return")
        shots["menu bar"] = term.shot()
        term.keys("Return")
        shots["projection"] = term.shot()
        term.keys("space", "Return", "b")
        shots["editor"] = term.shot()
        term.keys("type:44", "Tab", "Escape")
        shots["question box"] = term.shot()
        term.keys("j", "Return", "a", "type:1350", "Tab")
        shots["advice view"] = term.shot()
    finally:
        term.close()
    for name, s in shots.items():
        if s.cw < 4 or s.ch < 8 or not text_in(s, 0):
            fail("%s, %s %s: nothing measurable on the screenshot" % (name, kind, mode))

    worst = []
    table = {}
    for name, s in shots.items():
        cells = [(r, c, s.pair(r, c)) for r in range(ROWS) for c in range(COLS)]
        if name == "advice view":
            cells += bar_pairs(s)
        for r, c, p in cells:
                if p is None:
                    continue
                entry = table.setdefault(p, [0, name, r, c])
                entry[0] += 1
                if contrast(p[1], p[0]) < LEAST:
                    worst.append((contrast(p[1], p[0]), name, r, c, p))
    # Glyph edges blend the foreground into the background; where a
    # renderer (kitty's) never fills a pixel of some letter quite in the
    # foreground, the letter's strongest pixel is a blend of the two, or a
    # few levels off the foreground. Such a colour, beside a stronger
    # foreground on the same background, is counted as that one. xterm's
    # bitmap font has no blends: there every colour counts as measured (and
    # the same pairs are measured exactly).
    heads = {}
    for (bg, fg) in sorted(table, key=lambda p: -contrast(p[1], p[0])) if kind == "kitty" else []:
        head = next((h for h in heads.get(bg, []) if distance(h, fg) <= 24 or blend_of(fg, bg, h)), None)
        if head is None:
            heads.setdefault(bg, []).append(fg)
        else:
            n, name, r, c = table.pop((bg, fg))
            table[(bg, head)][0] += n
            worst = [w for w in worst if w[4] != (bg, fg)]
    print("%s, %s colours: %d pairs measured" % (kind, mode, len(table)))
    print("| background | foreground | contrast | cells | first seen |")
    print("|---|---|---|---|---|")
    for (bg, fg), (n, name, r, c) in sorted(table.items(), key=lambda e: contrast(e[0][1], e[0][0])):
        print("| %s | %s | %.2f | %d | %s, row %d col %d |" % (hexed(bg), hexed(fg), contrast(fg, bg), n, name, r, c))
    if worst:
        worst.sort()
        ratio, name, r, c, (bg, fg) = worst[0]
        fail("%d cells below 4.5:1, the worst %.2f (%s on %s) in the %s at row %d col %d"
             % (len(worst), ratio, hexed(fg), hexed(bg), name, r, c))

    # The menu bar's hot keys ("R" of Reken, "B" of Bonus/Malus-Tabel, "A"
    # of Advies) against the next letter of their title, in the bar as the
    # main form shows it and with its first title highlighted.
    for name in ("main form", "menu bar"):
        s = shots[name]
        for col in (2, 9, 28):
            hot, title = s.pair(1, col), s.pair(1, col + 1)
            if hot is None or title is None:
                fail("%s: no letters at row 1 col %d" % (name, col))
            if hot[1] == title[1] and s.histogram(1, col) == s.histogram(1, col + 1):
                fail("%s: the hot key at col %d looks as its title (%s)" % (name, col, hexed(hot[1])))
    # The legend's swatches against the bars: the full block as the bottom
    # bar's, the dark shade as a dark-shade bar's.
    s = shots["advice view"]
    if s.histogram(20, 4) != s.histogram(18, 16):
        fail("the legend's full block is not the bars' colour")
    shade = s.histogram(20, 43)
    if not any(s.histogram(r, c) == shade for r in range(11, 19) for c in range(14, 72)):
        fail("the legend's dark shade is not a bar's")
    print("%s, %s: every pair at least 4.5:1; hot keys differ from their titles; legend = bars" % (kind, mode))
    return 0


if __name__ == "__main__":
    sys.exit(main())
