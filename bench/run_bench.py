#!/usr/bin/env python3
"""Measures what a user feels of a terminal program, side by side with peers.

Each program runs on a pseudo-terminal of 80 x 25 (TERM=xterm-256color) and
is measured for: time to its first complete frame and the bytes of that
frame (up to the output that completes it, so a clock's tick after it does
not count); bytes sent per typed digit, per Backspace and per cursor key;
system calls per typed key (strace counting while the keys are typed); bytes
sent when a view opens and closes; time from a lone Esc to process exit,
at each program's own default Esc delay and at the same ESCDELAY for all,
and from an Esc in the progressive keyboard protocol's form where the
pseudo-terminal answers that protocol's query as a terminal that speaks it
does; the bytes written from that Esc to the exit; CPU used while it idles;
peak resident memory, also with a 10 MB ladder file. DOMREK is compared with
the input boxes of dialog (ncurses) and whiptail (newt), which do the same
kind of work: a form with a field.

Usage: run_bench.py [--domrek build/domrek] [--ladder examples/domrek.tab]
                    [--runs 5] [--idle 5] [--strict]
BENCH_TRACE=1 in the environment prints the bytes of each measured step.
"""

import argparse
import datetime
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from pty_session import COLS, ROWS, Session
from syscall_count import count_calls, strace_attach

# A frame is over once the output has been quiet this long.
FRAME_QUIET = 0.15
KEY_QUIET = 0.05
DIGITS = "12345"
BACKSPACE = b"\x7f"
# The cursor keys as the keypad mode all three programs switch on sends them.
LEFT, RIGHT = b"\x1bOD", b"\x1bOC"
# The Esc delay all programs get for the like-for-like Esc figure: DOMREK's
# own default.
SAME_ESCDELAY = "25"
BIG_LADDER_BYTES = 10 * 1024 * 1024
TRACE = os.environ.get("BENCH_TRACE") == "1"  # prints the bytes of each step


class Program:
    def __init__(self, name, argv, cwd, markers, views, clock=None, keyboard_protocol=False,
                 big_ladder_cwd=None):
        self.keyboard_protocol = keyboard_protocol  # speaks the keyboard protocol
        self.big_ladder_cwd = big_ladder_cwd  # a folder with a 10 MB ladder file, or None
        self.name = name
        self.argv = argv
        self.cwd = cwd
        self.markers = markers  # texts that a complete first frame shows
        self.views = views      # (figure, keys) in order; keys None: not offered
        self.clock = clock      # (row, col) of an HH:MM:SS clock, or None


# DOMREK's mouse reporting on and off (terminal/mouse_mode.cpp).
MOUSE_ON = b"\x1b[?1000h\x1b[?1006h"
MOUSE_OFF = b"\x1b[?1006l\x1b[?1000l"

def frame_complete(session, program):
    return all(session.model.contains(m) for m in program.markers)


def first_frame(session, program):
    """(ms, bytes) of the first complete frame, or (None, None): up to the
    output that completes it, so a tick of a clock after it counts for
    neither."""
    done = {}

    def watch(now, _data):
        if "at" not in done and frame_complete(session, program):
            done["at"] = now
            done["bytes"] = session.total
    session.on_chunk = watch
    session.collect(FRAME_QUIET, first_timeout=5.0, limit=10.0, until=lambda: "at" in done)
    session.on_chunk = None
    if "at" not in done:
        return None, None
    return (done["at"] - session.t0) * 1000.0, done["bytes"]


def align_to_clock(session, program):
    """Waits for the clock's next tick, so a measured step is not mixed
    with one: the step then has most of a second to itself."""
    if program.clock is not None:
        session.collect(0.02, first_timeout=1.2, limit=1.5)


def measure_step(session, program, keys, quiet, first_timeout=2.0):
    before = session.model.snapshot()
    resent0 = session.model.cells_resent
    sent = session.send(keys)
    start = session.total
    count, first, _ = session.collect(quiet, first_timeout)
    if TRACE:
        print(f"{program.name} {keys!r}: {bytes(session.output[start:])!r}", file=sys.stderr)
    return {
        "bytes": count,
        "latency_ms": None if first is None else (first - sent) * 1000.0,
        "changed": session.model.changed_cells(before),
        "resent": session.model.cells_resent - resent0,
    }


def syscalls_per_key(session, program, keys):
    """System calls per key while keys are typed one after another, right
    after a clock tick; None where strace cannot watch the program."""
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
    """Worst delay between the start of a second that began while watching
    and the first time the clock showed it (or a later one)."""
    worst = None
    for k in range(1, len(seen)):
        (_, prev), (at, shown) = seen[k - 1], seen[k]
        step = (shown - prev) % 86400
        if step == 0 or step > 60:
            continue  # the clock went back or jumped: not a tick
        now = datetime.datetime.fromtimestamp(at)
        now_s = now.hour * 3600 + now.minute * 60 + now.second + now.microsecond / 1e6
        # Every second after the previous reading up to this one first
        # became visible now; a screen restored with an older time shows
        # seconds that began before the watch, and those are not counted.
        for v in range(prev + 1, prev + step + 1):
            late = (now_s - v % 86400) % 86400
            if late <= at - watch_start:
                worst = late if worst is None else max(worst, late)
    return None if worst is None else worst * 1000.0


def measure_idle(session, program, seconds):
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
    bytes0 = session.total
    cpu0 = session.cpu_ns()
    ctx0 = session.context_switches()
    t0 = time.monotonic()
    session.run_for(seconds)
    t1 = time.monotonic()
    cpu1 = session.cpu_ns()
    ctx1 = session.context_switches()
    session.on_chunk = None
    elapsed = t1 - t0
    return {
        "cpu_pct": (cpu1 - cpu0) / (elapsed * 1e9) * 100.0,
        "wakeups": (ctx1 - ctx0) / elapsed,
        "bytes_per_s": (session.total - bytes0) / elapsed,
        "clock_late_ms": clock_lateness_ms(seen, watch_start) if program.clock else None,
    }


def run_main_session(program, env, idle_seconds):
    """One run through every figure: frame, digits, views, idle, Esc."""
    r = {}
    s = Session(program.argv, program.cwd, env)
    try:
        r["frame_ms"], r["frame_bytes"] = first_frame(s, program)
        if r["frame_ms"] is None:
            r["error"] = "no complete first frame"
            return r
        # Typed as one burst right after a tick of the clock, as a user
        # types a number: well within one second.
        align_to_clock(s, program)
        digits = [measure_step(s, program, d.encode(), KEY_QUIET, 0.5) for d in DIGITS]
        r["digit_bytes"] = statistics.median(d["bytes"] for d in digits)
        r["digit_bytes_most"] = max(d["bytes"] for d in digits)
        lat = [d["latency_ms"] for d in digits if d["latency_ms"] is not None]
        r["digit_latency_ms"] = statistics.median(lat) if lat else None
        # While typing, as a user corrects a number: right after a tick, a
        # digit and then the keys measured, so no tick counts and the first
        # key after it (which puts the field's colours back, as "typed
        # digit, bytes (most)" shows) is the digit.
        align_to_clock(s, program)
        measure_step(s, program, b"9", KEY_QUIET, 0.5)
        for figure, keys in (("backspace", BACKSPACE), ("left", LEFT), ("right", RIGHT)):
            r[figure + "_bytes"] = measure_step(s, program, keys, KEY_QUIET, 0.5)["bytes"]
        r["syscalls_per_key"] = syscalls_per_key(s, program, [d.encode() for d in "678"] + [BACKSPACE] * 3)
        for figure, keys in program.views:
            if keys is not None:
                align_to_clock(s, program)
            r[figure] = None if keys is None else measure_step(s, program, keys, FRAME_QUIET)
        if s.status is not None:
            r["error"] = "ended before the idle measurement"
            return r
        r["idle"] = measure_idle(s, program, idle_seconds)
        r["maxrss_kib"] = s.peak_rss_kib()
        before = s.total
        sent = s.send(b"\x1b")
        exited = s.wait_exit(5.0)
        r["esc_ms"] = None if exited is None else (exited - sent) * 1000.0
        s.collect(0.05, first_timeout=0.2, limit=1.0)  # what is still in the pseudo-terminal
        r["exit_bytes"] = s.total - before if exited is not None else None
        # The peers do not report the mouse, so they have no mouse reset to
        # send: the like-for-like figure leaves DOMREK's out.
        if r["exit_bytes"] is not None:
            mouse_reset = len(MOUSE_OFF) if MOUSE_ON in s.output else 0
            r["exit_bytes_like_peers"] = r["exit_bytes"] - mouse_reset
        return r
    finally:
        s.close()


def protocol_pushed(session):
    return b"\x1b[>1u" in session.output


def run_esc_session(program, env, keyboard_protocol=False, cwd=None):
    """A fresh start, then a lone Esc: (frame ms, Esc to exit ms, peak KiB).
    With keyboard_protocol the pseudo-terminal answers the protocol's query,
    and Esc is sent in the protocol's form once the program has switched it
    on."""
    s = Session(program.argv, cwd or program.cwd, env, keyboard_protocol)
    try:
        frame_ms, _ = first_frame(s, program)
        if frame_ms is None:
            return None, None, None
        esc = b"\x1b"
        if keyboard_protocol:
            s.collect(0.02, first_timeout=0.2, limit=1.0, until=lambda: protocol_pushed(s))
            if not protocol_pushed(s):
                return frame_ms, None, None
            esc = b"\x1b[27u"
        peak = s.peak_rss_kib()
        sent = s.send(esc)
        exited = s.wait_exit(5.0)
        return frame_ms, None if exited is None else (exited - sent) * 1000.0, peak
    finally:
        s.close()


def measure(program, env, runs, idle_seconds):
    r = run_main_session(program, env, idle_seconds)
    if "error" in r:
        return r
    frames = [r["frame_ms"]]
    escs = [r["esc_ms"]] if r.get("esc_ms") is not None else []
    rss = [r["maxrss_kib"]] if r.get("maxrss_kib") is not None else []
    for _ in range(runs - 1):
        f, e, m = run_esc_session(program, env)
        for values, v in ((frames, f), (escs, e), (rss, m)):
            if v is not None:
                values.append(v)
    r["frame_ms"] = statistics.median(frames)
    r["esc_ms"] = statistics.median(escs) if escs else None
    r["esc_all"] = escs
    r["maxrss_kib"] = max(rss) if rss else None
    same = dict(env, ESCDELAY=SAME_ESCDELAY)
    escs = [run_esc_session(program, same)[1] for _ in range(runs)]
    escs = [v for v in escs if v is not None]
    r["esc_same_ms"] = statistics.median(escs) if escs else None
    if program.big_ladder_cwd is not None:
        r["big_rss_kib"] = run_esc_session(program, env, cwd=program.big_ladder_cwd)[2]
    if program.keyboard_protocol:
        protocol = [run_esc_session(program, env, True)[1] for _ in range(runs)]
        protocol = [v for v in protocol if v is not None]
        r["esc_protocol_ms"] = statistics.median(protocol) if protocol else None
    return r


# ---- the programs ----

def domrek_program(binary, ladder, workdir):
    folder = os.path.join(workdir, "domrek")
    os.makedirs(folder)
    shutil.copyfile(ladder, os.path.join(folder, "domrek.tab"))
    # The sample's steps, then surplus records up to 10 MB: kept byte for
    # byte, so the whole file is read and held.
    big = os.path.join(workdir, "domrek-big")
    os.makedirs(big)
    with open(ladder, "rb") as f:
        steps = f.read()
    with open(os.path.join(big, "domrek.tab"), "wb") as f:
        f.write(steps + bytes(max(BIG_LADDER_BYTES - len(steps), 0)))
    return Program(
        "domrek", [os.path.abspath(binary)], folder,
        markers=["DOMREK 2.1", "Netto jaarpremie", "F10=Balk"],
        views=[("menu_open", b"\r"), ("view_open", b"\r"), ("view_close", b" ")],
        clock=(0, COLS - 10), keyboard_protocol=True, big_ladder_cwd=big)


def dialog_program(workdir):
    folder = os.path.join(workdir, "dialog")
    os.makedirs(folder)
    # The help text F1 shows is the peer's view: a table of the same size as
    # the projection screen.
    help_path = os.path.join(folder, "help.txt")
    with open(help_path, "w") as f:
        f.write("Jaar / Extra premie bij     1 schade  2 schades 3 schades\n")
        for year in range(1, 14):
            f.write(f"t/m {year:3d}e jaar               {year * 10.0:9.2f} "
                    f"{year * 20.0:9.2f} {year * 30.0:9.2f}\n")
        f.write("Totaal rente gecorrigeerd   {:9.2f} {:9.2f} {:9.2f}\n".format(1, 2, 3))
    return Program(
        "dialog",
        ["dialog", "--hfile", help_path, "--inputbox", "Bruto jaarpremie", "10", "40"],
        folder,
        markers=["Bruto jaarpremie", "OK", "Cancel"],
        views=[("menu_open", None), ("view_open", b"\x1bOP"), ("view_close", b"\r")])


def whiptail_program(workdir):
    folder = os.path.join(workdir, "whiptail")
    os.makedirs(folder)
    return Program(
        "whiptail", ["whiptail", "--inputbox", "Bruto jaarpremie", "10", "40"], folder,
        markers=["Bruto jaarpremie", "<Ok>", "<Cancel>"],
        views=[("menu_open", None), ("view_open", None), ("view_close", None)])


def program_env(workdir):
    env = {k: v for k, v in os.environ.items()
           if k not in ("ESCDELAY", "NO_COLOR", "COLUMNS", "LINES", "TERMINFO")}
    env["TERM"] = "xterm-256color"
    env["LANG"] = env.get("LANG") if "UTF-8" in env.get("LANG", "") else "C.UTF-8"
    env.pop("LC_ALL", None)
    env["HOME"] = workdir
    env["DIALOGRC"] = os.path.join(workdir, "no-dialogrc")
    return env


# ---- the table ----

def fmt(v, digits=1):
    if v is None:
        return "n/a"
    if isinstance(v, int):
        return str(v)
    return f"{v:.{digits}f}"


def ratio(a, b):
    if a is None or b is None:
        return "n/a"
    if b == 0:
        return "-" if a == 0 else "inf"
    return f"{a / b:.2f}"


def view_figure(r, key, field):
    step = r.get(key)
    return None if step is None else step[field]


def idle_figure(r, field):
    return r["idle"][field] if "idle" in r else None


def big_ladder_figure(r):
    """Peak memory with the 10 MB ladder over that with the sample, in KiB."""
    if r.get("big_rss_kib") is None or r.get("maxrss_kib") is None:
        return None
    return r["big_rss_kib"] - r["maxrss_kib"]


ROWS_OF_TABLE = [
    ("first frame, ms (median)", lambda r: r.get("frame_ms"), 1),
    ("first frame, bytes", lambda r: r.get("frame_bytes"), 0),
    ("typed digit, bytes (median)", lambda r: r.get("digit_bytes"), 1),
    ("typed digit, bytes (most)", lambda r: r.get("digit_bytes_most"), 0),
    ("typed digit, echo ms (median)", lambda r: r.get("digit_latency_ms"), 2),
    ("Backspace in the field, bytes", lambda r: r.get("backspace_bytes"), 0),
    ("cursor left, bytes", lambda r: r.get("left_bytes"), 0),
    ("cursor right, bytes", lambda r: r.get("right_bytes"), 0),
    ("system calls per typed key", lambda r: r.get("syscalls_per_key"), 1),
    ("menu bar opens, bytes", lambda r: view_figure(r, "menu_open", "bytes"), 0),
    ("view opens, bytes", lambda r: view_figure(r, "view_open", "bytes"), 0),
    ("view opens, cells changed", lambda r: view_figure(r, "view_open", "changed"), 0),
    ("view opens, unchanged cells sent", lambda r: view_figure(r, "view_open", "resent"), 0),
    ("view closes, bytes", lambda r: view_figure(r, "view_close", "bytes"), 0),
    ("view closes, cells changed", lambda r: view_figure(r, "view_close", "changed"), 0),
    ("view closes, unchanged cells sent", lambda r: view_figure(r, "view_close", "resent"), 0),
    ("Esc to exit, own default delay, ms (median)", lambda r: r.get("esc_ms"), 1),
    (f"Esc to exit, ESCDELAY={SAME_ESCDELAY} for all, ms (median)", lambda r: r.get("esc_same_ms"), 1),
    ("Esc to exit, keyboard protocol, ms (median)", lambda r: r.get("esc_protocol_ms"), 1),
    ("Esc to exit, bytes written", lambda r: r.get("exit_bytes"), 0),
    ("  less the mouse reset (peers have no mouse on)", lambda r: r.get("exit_bytes_like_peers", r.get("exit_bytes")), 0),
    ("idle CPU, % of one core", lambda r: idle_figure(r, "cpu_pct"), 3),
    ("idle wakeups per second", lambda r: idle_figure(r, "wakeups"), 1),
    ("idle output, bytes per second", lambda r: idle_figure(r, "bytes_per_s"), 1),
    ("clock shows a second late, ms", lambda r: idle_figure(r, "clock_late_ms"), 1),
    ("peak resident memory, KiB", lambda r: r.get("maxrss_kib"), 0),
    ("  with a 10 MB ladder, KiB more", big_ladder_figure, 0),
]


def print_table(results):
    """results: (name, figures) with DOMREK first; each peer gets a column
    and DOMREK's ratio to it."""
    width = max(len(name) for name, _, _ in ROWS_OF_TABLE)
    head = f"{'figure':<{width}}"
    for who, _ in results:
        head += f"  {who:>9}"
    for who, _ in results[1:]:
        head += f"  {'/' + who:>9}"
    print(head)
    print("-" * len(head))
    ours = results[0][1]
    for name, get, digits in ROWS_OF_TABLE:
        line = f"{name:<{width}}"
        for _, r in results:
            line += f"  {fmt(get(r), digits):>9}"
        for _, r in results[1:]:
            line += f"  {ratio(get(ours), get(r)):>9}"
        print(line)
    for who, r in results:
        if "error" in r:
            print(f"{who}: {r['error']}")


def check_goals(ours, peers):
    """Prints each goal with its verdict; the number missed. peers: the
    figures of each peer, dialog first."""
    peer = peers[0]

    def le(a, b):
        return a is not None and b is not None and a <= b

    def only_changed(figure):
        # Drawing a few unchanged cells can be shorter than moving the
        # cursor past them, so a little slack is allowed.
        changed = view_figure(ours, figure, "changed")
        resent = view_figure(ours, figure, "resent")
        return le(resent, None if changed is None else changed * 0.05 + 8)

    def near_peers(key):
        figures = [p.get(key) for p in peers if p.get(key) is not None]
        return bool(figures) and le(ours.get(key + "_like_peers", ours.get(key)), min(figures) * 1.1)

    cursor = [ours.get("left_bytes"), ours.get("right_bytes")]
    big = big_ladder_figure(ours)
    goals = [
        ("Esc to exit within 30 ms", le(ours.get("esc_ms"), 30.0)),
        ("Esc to exit within 5 ms with the keyboard protocol", le(ours.get("esc_protocol_ms"), 5.0)),
        (f"Esc to exit no slower than dialog's at ESCDELAY={SAME_ESCDELAY}",
         le(ours.get("esc_same_ms"), None if peer.get("esc_same_ms") is None
            else peer["esc_same_ms"] * 1.1 + 2.0)),
        ("typed digit at most 2 bytes", le(ours.get("digit_bytes"), 2)),
        ("Backspace at most 3 bytes", le(ours.get("backspace_bytes"), 3)),
        ("a cursor key at most 3 bytes", None not in cursor and max(cursor) <= 3),
        ("at most 6 system calls per typed key", le(ours.get("syscalls_per_key"), 6.0)),
        ("exit writes each reset once: within 10 % of the peers' fewest bytes (mouse reset aside)",
         near_peers("exit_bytes")),
        ("view opens: only changed cells sent", only_changed("view_open")),
        ("view closes: only changed cells sent", only_changed("view_close")),
        ("idle CPU at most 0.2 % of one core", le(idle_figure(ours, "cpu_pct"), 0.2)),
        ("clock at most 50 ms late", le(idle_figure(ours, "clock_late_ms"), 50.0)),
        ("first frame no slower than dialog's",
         le(ours.get("frame_ms"), None if peer.get("frame_ms") is None
            else peer["frame_ms"] * 1.1 + 2.0)),
        ("peak memory no more than dialog's", le(ours.get("maxrss_kib"), peer.get("maxrss_kib"))),
        ("a 10 MB ladder held at most twice", le(big, 2 * BIG_LADDER_BYTES // 1024)),
    ]
    print()
    missed = 0
    for name, ok in goals:
        print(f"  {'met   ' if ok else 'MISSED'}  {name}")
        missed += 0 if ok else 1
    return missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--domrek", default="build/domrek")
    parser.add_argument("--ladder", default="examples/domrek.tab")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle", type=float, default=5.0)
    parser.add_argument("--strict", action="store_true",
                        help="exit with status 1 when a goal is missed")
    args = parser.parse_args()

    for tool in ("dialog", "whiptail", "strace"):
        if shutil.which(tool) is None:
            print(f"run_bench: {tool} is missing; install it with: sudo apt-get install -y {tool}",
                  file=sys.stderr)
            return 2
    if not os.path.isfile(args.ladder):
        print(f"run_bench: no ladder file {args.ladder}", file=sys.stderr)
        return 2
    if not os.access(args.domrek, os.X_OK):
        print(f"run_bench: {args.domrek} is not built; run make build", file=sys.stderr)
        return 2

    with tempfile.TemporaryDirectory(prefix="domrek-bench-") as workdir:
        env = program_env(workdir)
        ours = measure(domrek_program(args.domrek, args.ladder, workdir), env,
                       args.runs, args.idle)
        peers = [("dialog", measure(dialog_program(workdir), env, args.runs, args.idle)),
                 ("whiptail", measure(whiptail_program(workdir), env, args.runs, args.idle))]

    print(f"pseudo-terminal {COLS} x {ROWS}, TERM=xterm-256color, "
          f"{args.runs} runs for the medians, {args.idle:g} s idle; dialog waits "
          f"1000 ms for a lone Esc by default, DOMREK {SAME_ESCDELAY} ms")
    print()
    print_table([("domrek", ours)] + peers)
    missed = check_goals(ours, [r for _, r in peers])
    return 1 if args.strict and missed else 0


if __name__ == "__main__":
    sys.exit(main())
