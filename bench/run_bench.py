#!/usr/bin/env python3
"""Measures what a user feels of a terminal program, side by side with peers.

Every program runs on a pseudo-terminal (TERM=xterm-256color, 80 x 24, the
first frame also at 80 x 25) in rounds interleaved across all programs, so a
busy moment of the machine falls on all of them alike; each figure is given
as min / median / max over the rounds. Figures: time to the first complete
frame and its bytes; bytes sent for the first key typed into a field, each
further digit, Backspace, the cursor keys, Home, End, Tab, a click, a digit
in the advice view, one row of list scrolling and a view opening and
closing; system calls per typed key (strace); Esc to exit at each program's
own Esc delay and at one ESCDELAY among the programs that honour it; every
byte written at exit; CPU, wake-ups and output while idle (a peer with a
one-second clock beside DOMREK's clock); peak resident memory, also with a
10 MB ladder file.

Peers: the input box and menu of dialog (ncurses) and whiptail (newt), and a
minimal ncurses form of three fields with a one-second clock and the mouse,
built here from bench/mini_form.c. A goal is the best peer's figure or a
limit, never DOMREK's own; the runner says where DOMREK is behind.

Usage: run_bench.py [--domrek build/domrek] [--ladder examples/domrek.tab]
                    [--runs 5] [--idle 3] [--strict]
BENCH_TRACE=1 in the environment prints the bytes of each measured step.
"""

import argparse
import datetime
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

from pty_session import written_language, Session
from syscall_count import count_calls, strace_attach

COLS = 80
ROWS = 24
# A frame is over once the output has been quiet this long.
FRAME_QUIET = 0.15
KEY_QUIET = 0.05
DIGITS = "12345"
BACKSPACE = b"\x7f"
# The keys as keypad transmit mode, which every program here switches on,
# sends them on xterm.
LEFT, RIGHT, HOME, END = b"\x1bOD", b"\x1bOC", b"\x1bOH", b"\x1bOF"
DOWN, UP = b"\x1bOB", b"\x1bOA"
TAB = b"\t"
# The Esc delay for the like-for-like Esc figure, among the programs that
# read ESCDELAY.
SAME_ESCDELAY = "25"
BIG_LADDER_BYTES = 10 * 1024 * 1024
LIST_ITEMS = 31
NO_MARGINS = "list scrolls a row down, TERM=tmux-256color, bytes"
BATCH = "domrek-tab advise --batch, 10 000 cases, ms"
TRACE = os.environ.get("BENCH_TRACE") == "1"
HERE = os.path.dirname(os.path.abspath(__file__))


def click(row, col):
    """A left click (press and release) at 0-based row, col in SGR form."""
    return (f"\x1b[<0;{col + 1};{row + 1}M".encode(), f"\x1b[<0;{col + 1};{row + 1}m".encode())


class Program:
    def __init__(self, name, argv, cwd, markers, **kw):
        self.name = name
        self.argv = argv
        self.cwd = cwd
        self.markers = markers          # texts a complete first frame shows
        self.views = kw.get("views", [])  # (figure, keys) measured in order
        self.clock = kw.get("clock")    # (row, col) of an HH:MM:SS clock, or None
        self.click = kw.get("click")    # text whose first cell a click hits, or None
        self.escdelay = kw.get("escdelay", True)  # reads ESCDELAY
        self.keyboard_protocol = kw.get("keyboard_protocol", False)
        self.big_ladder_cwd = kw.get("big_ladder_cwd")
        self.advice = kw.get("advice")  # keys that open a view with a number field
        self.list = kw.get("list")      # (argv, cwd, keys to open, markers, visible rows) of a 31-row list


# ---- one step ----

def frame_complete(session, program, markers=None):
    return all(session.model.contains(m) for m in (markers or program.markers))


def first_frame(session, program, markers=None):
    """(ms, bytes) of the first complete frame, up to the output that
    completes it; (None, None) when none came."""
    done = {}

    def watch(now, _data):
        if "at" not in done and frame_complete(session, program, markers):
            done["at"] = now
            done["bytes"] = session.total
    session.on_chunk = watch
    session.collect(FRAME_QUIET, first_timeout=5.0, limit=10.0, until=lambda: "at" in done)
    session.on_chunk = None
    if "at" not in done:
        return None, None
    return (done["at"] - session.t0) * 1000.0, done["bytes"]


def align_to_clock(session, program):
    """Waits for the clock's next tick, so a step is not mixed with one."""
    if program.clock is not None:
        session.collect(0.02, first_timeout=1.2, limit=1.5)


def step_bytes(session, program, keys, quiet=KEY_QUIET, first_timeout=0.5):
    """The bytes the program sends for keys (a sequence of writes)."""
    if isinstance(keys, bytes):
        keys = (keys,)
    start = session.total
    for k in keys:
        session.send(k)
    count, _, _ = session.collect(quiet, first_timeout)
    if TRACE:
        print(f"{program.name} {keys!r}: {bytes(session.output[start:])!r}", file=sys.stderr)
    return count


def view_step(session, program, keys):
    before = session.model.snapshot()
    resent0 = session.model.cells_resent
    count = step_bytes(session, program, keys, FRAME_QUIET, 2.0)
    return count, session.model.changed_cells(before), session.model.cells_resent - resent0


def syscalls_per_key(session, program, keys):
    attached = strace_attach(session)
    if attached is None:
        return None
    proc, log = attached
    try:
        align_to_clock(session, program)
        start = time.time()
        for k in keys:
            session.send(k)
            session.collect(KEY_QUIET, 0.5)
        end = time.time()
    finally:
        proc.send_signal(signal.SIGINT)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    try:
        return count_calls(log, start, end) / len(keys)
    finally:
        os.unlink(log)


def parse_clock(text):
    try:
        h, m, s = (int(x) for x in text.split(":"))
    except ValueError:
        return None
    if len(text) != 8 or not (0 <= h < 24 and 0 <= m < 60 and 0 <= s < 60):
        return None
    return h * 3600 + m * 60 + s


def clock_lateness_ms(seen, watch_start):
    """Worst delay between the start of a second and the clock showing it."""
    worst = None
    for k in range(1, len(seen)):
        (_, prev), (at, shown) = seen[k - 1], seen[k]
        step = (shown - prev) % 86400
        if step == 0 or step > 60:
            continue
        now = datetime.datetime.fromtimestamp(at)
        now_s = now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6
        for v in range(prev + 1, prev + step + 1):
            late = (now_s - v % 86400) % 86400
            if late <= at - watch_start:
                worst = late if worst is None else max(worst, late)
    return None if worst is None else worst * 1000.0


def measure_idle(session, program, seconds, r):
    seen = []
    if program.clock is not None:
        row, col = program.clock

        def watch(_now, _data):
            value = parse_clock(session.model.text(row, col, 8))
            if value is not None and (not seen or seen[-1][1] != value):
                seen.append((time.time(), value))
        session.on_chunk = watch
        watch(None, None)
    watch_start = time.time()
    bytes0, cpu0, ctx0 = session.total, session.cpu_ns(), session.context_switches()
    t0 = time.monotonic()
    session.run_for(seconds)
    elapsed = time.monotonic() - t0
    session.on_chunk = None
    r["idle CPU, % of one core"] = (session.cpu_ns() - cpu0) / (elapsed * 1e9) * 100.0
    r["idle wake-ups per second"] = (session.context_switches() - ctx0) / elapsed
    r["idle output, bytes per second"] = (session.total - bytes0) / elapsed
    if program.clock is not None:
        r["clock shows a second late, ms"] = clock_lateness_ms(seen, watch_start)


def find_text(model, text):
    for row in range(model.rows):
        col = model.text(row).find(text)
        if col >= 0:
            return row, col
    return None


# ---- the sessions of one round ----

def main_session(program, env, idle_seconds):
    """Frame, keys, views, idle and exit: one fresh run."""
    r = {}
    s = Session(program.argv, program.cwd, env, rows=ROWS, cols=COLS)
    try:
        ms, count = first_frame(s, program)
        if ms is None:
            return {"error": "no complete first frame"}
        r["first frame, ms"], r["first frame, bytes"] = ms, count
        align_to_clock(s, program)
        digits = [step_bytes(s, program, d.encode()) for d in DIGITS]
        r["first key in a field, bytes"] = digits[0]
        r["typed digit, bytes"] = statistics.median(digits[1:])
        align_to_clock(s, program)
        step_bytes(s, program, b"9")
        for figure, keys in (("Backspace", BACKSPACE), ("cursor left", LEFT), ("cursor right", RIGHT),
                             ("Home", HOME), ("End", END)):
            r[figure + ", bytes"] = step_bytes(s, program, keys)
        r["system calls per typed key"] = syscalls_per_key(
            s, program, [d.encode() for d in "678"] + [BACKSPACE] * 3)
        align_to_clock(s, program)
        r["Tab to the next field, bytes"] = step_bytes(s, program, TAB)
        r["first key after Tab, bytes"] = step_bytes(s, program, b"7")
        if program.click is not None:
            at = find_text(s.model, program.click)
            if at is not None:
                align_to_clock(s, program)
                r["a click on a field, bytes"] = step_bytes(s, program, click(*at))
        for figure, keys in program.views:
            align_to_clock(s, program)
            count, changed, resent = view_step(s, program, keys)
            r[figure + ", bytes"] = count
            r[figure + ", unchanged cells sent"] = resent
            r[figure + ", cells changed"] = changed
        if s.status is not None:
            r["error"] = "ended before the idle measurement"
            return r
        measure_idle(s, program, idle_seconds, r)
        r["peak resident memory, KiB"] = s.peak_rss_kib()
        before = s.total
        sent = s.send(b"\x1b")
        exited = s.wait_exit(5.0)
        if exited is not None:
            r["Esc to exit, own delay, ms"] = (exited - sent) * 1000.0
            s.collect(0.05, first_timeout=0.2, limit=1.0)
            r["exit, bytes written"] = s.total - before
        return r
    finally:
        s.close()


def esc_session(program, env, cwd=None, keyboard_protocol=False, rows=ROWS):
    """A fresh start, then Esc: (frame ms, frame bytes, Esc ms, peak KiB)."""
    s = Session(program.argv, cwd or program.cwd, env, keyboard_protocol, rows=rows, cols=COLS)
    try:
        ms, count = first_frame(s, program)
        if ms is None:
            return None, None, None, None
        esc = b"\x1b"
        if keyboard_protocol:
            s.collect(0.02, first_timeout=0.2, limit=1.0, until=lambda: b"\x1b[>1u" in s.output)
            if b"\x1b[>1u" not in s.output:
                return ms, count, None, None
            esc = b"\x1b[27u"
        peak = s.peak_rss_kib()
        sent = s.send(esc)
        exited = s.wait_exit(5.0)
        return ms, count, None if exited is None else (exited - sent) * 1000.0, peak
    finally:
        s.close()


def list_session(program, env):
    """Bytes of one row of scrolling down and one up in a 31-row list."""
    argv, cwd, opening, markers, visible = program.list
    s = Session(argv, cwd, env, rows=ROWS, cols=COLS)
    try:
        if first_frame(s, program, markers)[0] is None:
            return None, None
        if opening:
            step_bytes(s, program, opening, FRAME_QUIET, 2.0)
        for _ in range(visible - 1):
            step_bytes(s, program, DOWN)
        align_to_clock(s, program)
        down = step_bytes(s, program, DOWN)
        for _ in range(visible - 1):
            step_bytes(s, program, UP)
        align_to_clock(s, program)
        up = step_bytes(s, program, UP)
        return down, up
    finally:
        s.close()


def advice_session(program, env):
    s = Session(program.argv, program.cwd, env, rows=ROWS, cols=COLS)
    try:
        if first_frame(s, program)[0] is None:
            return None
        step_bytes(s, program, program.advice, FRAME_QUIET, 2.0)
        align_to_clock(s, program)
        step_bytes(s, program, b"1")
        return step_bytes(s, program, b"2")
    finally:
        s.close()


def one_round(program, env, idle_seconds, figures):
    def add(name, value):
        if value is not None:
            figures.setdefault(name, {}).setdefault(program.name, []).append(value)

    r = main_session(program, env, idle_seconds)
    if "error" in r:
        print(f"run_bench: {program.name}: {r['error']}", file=sys.stderr)
    for name, value in r.items():
        if name != "error":
            add(name, value)
    _, _, esc, peak = esc_session(program, env)
    add("Esc to exit, own delay, ms", esc)
    add("peak memory at start, KiB", peak)
    if program.escdelay:
        add(f"Esc to exit, ESCDELAY={SAME_ESCDELAY}, ms", esc_session(program, dict(env, ESCDELAY=SAME_ESCDELAY))[2])
    ms, count, _, _ = esc_session(program, env, rows=25)
    add("first frame at 80 x 25, ms", ms)
    add("first frame at 80 x 25, bytes", count)
    if program.keyboard_protocol:
        add("Esc to exit, keyboard protocol, ms", esc_session(program, env, keyboard_protocol=True)[2])
    if program.big_ladder_cwd is not None:
        peak = esc_session(program, env, cwd=program.big_ladder_cwd)[3]
        add("peak memory with a 10 MB ladder, KiB", peak)
    if program.list is not None:
        down, up = list_session(program, env)
        add("list scrolls a row down, bytes", down)
        add("list scrolls a row up, bytes", up)
        # A terminal with a scroll region but no left and right margins.
        down, _ = list_session(program, dict(env, TERM="tmux-256color"))
        add(NO_MARGINS, down)
    if program.advice is not None:
        add("digit in the advice view, bytes", advice_session(program, env))


def batch_ms(tool, ladder, workdir):
    """Milliseconds domrek-tab takes to answer 10 000 cases in one run."""
    cases = os.path.join(workdir, "cases.csv")
    if not os.path.exists(cases):
        with open(cases, "w") as f:
            f.write("premium,step,rate,damage,own_risk,claimed,years,net\n")
            for k in range(10000):
                f.write(f"{300 + k % 2700},{1 + k % 20},{k % 13},{100 + k * 7 % 4900},{(0, 135, 250)[k % 3]},"
                        f"{k % 3},{1 + k % 13},{k % 2}\n")
    start = time.monotonic()
    done = subprocess.run([tool, "advise", "--batch", cases, ladder], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = (time.monotonic() - start) * 1000.0
    return elapsed if done.returncode == 0 else None


# ---- the programs ----

def ladder_of_31(sample):
    """The sample's steps, then more up to 31, each leading on."""
    with open(sample, "rb") as f:
        steps = f.read()
    records = [steps[k:k + 12] for k in range(0, len(steps) - len(steps) % 12, 12)]
    while len(records) < 31:
        n = len(records) + 1
        records.append(struct.pack("<f4h", float(min(n * 3, 80)), min(n + 1, 31), max(n - 2, 1),
                                   max(n - 5, 1), 1))
    return b"".join(records)


def domrek_program(binary, ladder, workdir):
    folder = os.path.join(workdir, "domrek")
    os.makedirs(folder)
    shutil.copyfile(ladder, os.path.join(folder, "domrek.tab"))
    # 31 steps and then bytes up to 10 MB, which a save keeps.
    big = os.path.join(workdir, "domrek-big")
    os.makedirs(big)
    full = ladder_of_31(ladder)
    with open(os.path.join(big, "domrek.tab"), "wb") as f:
        f.write(full + bytes(max(BIG_LADDER_BYTES - len(full), 0)))
    wide = os.path.join(workdir, "domrek-31")
    os.makedirs(wide)
    with open(os.path.join(wide, "domrek.tab"), "wb") as f:
        f.write(full)
    argv = [os.path.abspath(binary)]
    markers = ["DOMREK", "Netto jaarpremie", "F10=Balk"]
    # The editor shows 19 steps at 80 x 24; Enter, then b opens it.
    return Program("domrek", argv, folder, markers,
                   views=[("menu bar opens", b"\r"), ("view opens", b"\r"), ("view closes", b" ")],
                   clock=(0, COLS - 10), click="10]", keyboard_protocol=True, big_ladder_cwd=big,
                   advice=(b"\r", b"a"), list=(argv, wide, (b"\r", b"b"), markers, 19))


def menu_items():
    items = []
    for k in range(1, LIST_ITEMS + 1):
        items += [str(k), f"trede {k:2d}  korting {k * 3 % 80:2d}.0 %"]
    return items


def dialog_program(workdir):
    folder = os.path.join(workdir, "dialog")
    os.makedirs(folder)
    help_path = os.path.join(folder, "help.txt")
    with open(help_path, "w") as f:
        f.write("Jaar / Extra premie bij     1 schade  2 schades 3 schades\n")
        for year in range(1, 14):
            f.write(f"t/m {year:3d}e jaar               {year * 10.0:9.2f} "
                    f"{year * 20.0:9.2f} {year * 30.0:9.2f}\n")
        f.write("Totaal rente gecorrigeerd   {:9.2f} {:9.2f} {:9.2f}\n".format(1, 2, 3))
    menu = ["dialog", "--menu", "Trede", "23", "60", "17"] + menu_items()
    return Program("dialog", ["dialog", "--hfile", help_path, "--inputbox", "Bruto jaarpremie", "10", "40"],
                   folder, ["Bruto jaarpremie", "OK", "Cancel"],
                   views=[("view opens", b"\x1bOP"), ("view closes", b"\r")],
                   list=(menu, folder, None, ["trede  1", "OK"], 17))


def whiptail_program(workdir):
    folder = os.path.join(workdir, "whiptail")
    os.makedirs(folder)
    menu = ["whiptail", "--menu", "Trede", "23", "60", "17"] + menu_items()
    return Program("whiptail", ["whiptail", "--inputbox", "Bruto jaarpremie", "10", "40"], folder,
                   ["Bruto jaarpremie", "<Ok>", "<Cancel>"], escdelay=False,
                   list=(menu, folder, None, ["trede  1", "<Ok>"], 17))


def form_program(workdir):
    """The minimal ncurses form, compiled here; None when it cannot be."""
    folder = os.path.join(workdir, "form")
    os.makedirs(folder)
    binary = os.path.join(folder, "mini_form")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "formw", "ncursesw"],
                           capture_output=True, text=True)
    if flags.returncode != 0:
        return None
    built = subprocess.run(["cc", "-O2", "-o", binary, os.path.join(HERE, "mini_form.c")] + flags.stdout.split(),
                           capture_output=True, text=True)
    if built.returncode != 0:
        print(f"run_bench: the ncurses form did not build:\n{built.stderr}", file=sys.stderr)
        return None
    return Program("form", [binary], folder, ["Formulier", "Rente percentage", "Esc=Einde"],
                   clock=(0, COLS - 10), click="10        ")


def program_env(workdir):
    env = {k: v for k, v in os.environ.items()
           if k not in ("ESCDELAY", "NO_COLOR", "COLUMNS", "LINES", "TERMINFO")}
    env["TERM"] = "xterm-256color"
    env["LANG"] = env.get("LANG") if "UTF-8" in env.get("LANG", "") else "C.UTF-8"
    env.pop("LC_ALL", None)
    written_language(env)
    env["HOME"] = workdir
    env["DIALOGRC"] = os.path.join(workdir, "no-dialogrc")
    return env


# ---- the table and the goals ----

def spread(values, digits):
    if not values:
        return "n/a"
    f = (lambda v: f"{v:.{digits}f}")
    lo, mid, hi = min(values), statistics.median(values), max(values)
    if lo == hi:
        return f(mid)
    return f"{f(lo)}/{f(mid)}/{f(hi)}"


FIGURES = [
    ("first frame, ms", 1), ("first frame, bytes", 0),
    ("first frame at 80 x 25, ms", 1), ("first frame at 80 x 25, bytes", 0),
    ("first key in a field, bytes", 0), ("typed digit, bytes", 0),
    ("Backspace, bytes", 0), ("cursor left, bytes", 0), ("cursor right, bytes", 0),
    ("Home, bytes", 0), ("End, bytes", 0), ("Tab to the next field, bytes", 0),
    ("first key after Tab, bytes", 0), ("a click on a field, bytes", 0),
    ("digit in the advice view, bytes", 0),
    ("list scrolls a row down, bytes", 0), ("list scrolls a row up, bytes", 0), (NO_MARGINS, 0),
    ("system calls per typed key", 1),
    ("menu bar opens, bytes", 0),
    ("view opens, bytes", 0), ("view opens, cells changed", 0), ("view opens, unchanged cells sent", 0),
    ("view closes, bytes", 0), ("view closes, cells changed", 0), ("view closes, unchanged cells sent", 0),
    ("Esc to exit, own delay, ms", 1), (f"Esc to exit, ESCDELAY={SAME_ESCDELAY}, ms", 1),
    ("Esc to exit, keyboard protocol, ms", 1), ("exit, bytes written", 0),
    ("idle CPU, % of one core", 3), ("idle wake-ups per second", 1), ("idle output, bytes per second", 1),
    ("clock shows a second late, ms", 1),
    ("peak resident memory, KiB", 0), ("peak memory at start, KiB", 0),
    ("peak memory with a 10 MB ladder, KiB", 0), (BATCH, 1),
]


def print_table(figures, names, runs):
    width = max(len(n) for n, _ in FIGURES)
    col = max(17, max(len(n) for n in names))
    print(f"{'figure (min/median/max over ' + str(runs) + ' rounds)':<{width}}" +
          "".join(f"  {n:>{col}}" for n in names))
    print("-" * (width + (col + 2) * len(names)))
    for name, digits in FIGURES:
        row = figures.get(name, {})
        if not row:
            continue
        print(f"{name:<{width}}" + "".join(f"  {spread(row.get(n, []), digits):>{col}}" for n in names))


def median_of(figures, name, who):
    values = figures.get(name, {}).get(who)
    return statistics.median(values) if values else None


def check_goals(figures, peers):
    """Each goal with its verdict, the best peer's figure or a limit beside
    DOMREK's median; the number missed."""
    def ours(name):
        return median_of(figures, name, "domrek")

    def best(name, among=None):
        values = [median_of(figures, name, p) for p in (among or peers)]
        values = [(v, p) for v, p in zip(values, among or peers) if v is not None]
        return min(values) if values else (None, None)

    goals = []

    def versus_best(name, what=None, slack=lambda v: v, among=None, source=None):
        goal, who = best(source or name, among)
        mine = ours(name)
        ok = mine is not None and goal is not None and mine <= slack(goal)
        goals.append((ok, what or f"{name}: no more than the best peer's", mine, goal, who))

    def within(name, limit, what):
        mine = ours(name)
        goals.append((mine is not None and mine <= limit, what, mine, limit, "limit"))

    timing = (lambda v: v * 1.1 + 2.0)
    # The first frame's bytes are given, not weighed: each program's screen
    # holds other things.
    versus_best("first frame, ms", slack=timing)
    for name in ("first key in a field, bytes", "typed digit, bytes", "Backspace, bytes", "cursor left, bytes",
                 "cursor right, bytes", "Home, bytes", "End, bytes", "Tab to the next field, bytes",
                 "a click on a field, bytes", "system calls per typed key",
                 "list scrolls a row down, bytes", "list scrolls a row up, bytes", NO_MARGINS,
                 "exit, bytes written"):
        versus_best(name)
    # Only in the form does Tab lead to another field to type in.
    versus_best("first key after Tab, bytes", among=[p for p in peers if p == "form"] or None)
    versus_best("digit in the advice view, bytes", "digit in the advice view: no more than the best peer's digit",
                source="typed digit, bytes")
    versus_best("Esc to exit, own delay, ms", slack=timing)
    honouring = [p for p in peers if figures.get(f"Esc to exit, ESCDELAY={SAME_ESCDELAY}, ms", {}).get(p)]
    if honouring:
        versus_best(f"Esc to exit, ESCDELAY={SAME_ESCDELAY}, ms",
                    f"Esc to exit at ESCDELAY={SAME_ESCDELAY}: no slower than the peers that read it",
                    slack=timing, among=honouring)
    versus_best("Esc to exit, keyboard protocol, ms",
                f"Esc in the keyboard protocol: faster than any peer's Esc at ESCDELAY={SAME_ESCDELAY}",
                among=honouring, source=f"Esc to exit, ESCDELAY={SAME_ESCDELAY}, ms")
    for figure in ("view opens", "view closes"):
        changed = ours(figure + ", cells changed")
        within(figure + ", unchanged cells sent", 8 + 0.05 * (changed or 0),
               f"{figure}: only changed cells sent (a few cells of slack)")
    clocked = [p for p in peers if figures.get("clock shows a second late, ms", {}).get(p)]
    for name, slack in (("idle CPU, % of one core", lambda v: v * 1.1 + 0.01),
                        ("idle wake-ups per second", lambda v: v * 1.1 + 0.2),
                        ("idle output, bytes per second", lambda v: v * 1.1 + 1.0),
                        ("clock shows a second late, ms", lambda v: v + 10.0)):
        versus_best(name, f"{name}: no more than the clock peer's", slack=slack, among=clocked or None)
    versus_best("peak resident memory, KiB")
    sample = ours("peak memory at start, KiB")
    within("peak memory with a 10 MB ladder, KiB", (sample or 0) + 1024,
           "a 10 MB ladder: peak memory within 1 MiB of that with the sample")
    within(BATCH, 1000.0, "10 000 cases in one batch in under a second")
    print()
    missed = 0
    for ok, what, mine, goal, who in goals:
        figure = "n/a" if mine is None else f"{mine:g}"
        target = "n/a" if goal is None else f"{goal:g}"
        print(f"  {'met   ' if ok else 'BEHIND'}  {what} (domrek {figure}; goal {target}, {who})")
        missed += 0 if ok else 1
    return missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--domrek", default="build/domrek")
    parser.add_argument("--ladder", default="examples/domrek.tab")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle", type=float, default=3.0)
    parser.add_argument("--strict", action="store_true", help="exit with status 1 when DOMREK is behind")
    args = parser.parse_args()
    for tool in ("dialog", "whiptail", "strace", "cc", "pkg-config"):
        if shutil.which(tool) is None:
            print(f"run_bench: {tool} is missing (make deps-bench installs it)", file=sys.stderr)
            return 2
    if not os.path.isfile(args.ladder) or not os.access(args.domrek, os.X_OK):
        print(f"run_bench: need the ladder {args.ladder} and the program {args.domrek} (make build)",
              file=sys.stderr)
        return 2
    figures = {}
    with tempfile.TemporaryDirectory(prefix="domrek-bench-") as workdir:
        env = program_env(workdir)
        programs = [domrek_program(args.domrek, args.ladder, workdir), dialog_program(workdir),
                    whiptail_program(workdir)]
        form = form_program(workdir)
        if form is not None:
            programs.append(form)
        tool = os.path.join(os.path.dirname(os.path.abspath(args.domrek)), "domrek-tab")
        # Round after round, every program in turn.
        for _ in range(args.runs):
            for program in programs:
                one_round(program, env, args.idle, figures)
            if os.access(tool, os.X_OK):
                ms = batch_ms(tool, os.path.abspath(args.ladder), workdir)
                if ms is not None:
                    figures.setdefault(BATCH, {}).setdefault("domrek", []).append(ms)
    names = [p.name for p in programs]
    print(f"pseudo-terminal {COLS} x {ROWS} (and 80 x 25 where said), TERM=xterm-256color, "
          f"{args.runs} rounds interleaved, {args.idle:g} s idle; Esc delays: dialog 1000 ms, the form "
          f"ncurses' default, whiptail its own (it reads no ESCDELAY), DOMREK 25 ms")
    print()
    print_table(figures, names, args.runs)
    missed = check_goals(figures, names[1:])
    return 1 if args.strict and missed else 0


if __name__ == "__main__":
    sys.exit(main())
