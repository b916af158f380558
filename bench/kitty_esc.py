#!/usr/bin/env python3
"""Esc to exit in a real terminal that speaks the progressive keyboard
protocol: kitty under Xvfb, Esc typed with xdotool. The same Esc also ends a
one-byte raw reader (stty raw; dd count=1); what DOMREK takes beyond that is
its own delay. Skips with a note when Xvfb, kitty or xdotool are missing.

Usage: kitty_esc.py [--domrek build/domrek] [--ladder examples/domrek.tab]
                    [--runs 7]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from pty_session import written_language

DRIVER = r"""
cd "$1"
while :; do
  read -r what <"$2" || exit 0
  # The time is taken the moment each program has ended, by the same one
  # process, so the floor and DOMREK are measured alike.
  case $what in
    domrek) "$3"; date +%s%N >"$4.tmp" ;;
    raw) stty raw -echo; dd bs=1 count=1 >/dev/null 2>&1; date +%s%N >"$4.tmp"; stty sane ;;
    *) exit 0 ;;
  esac
  mv "$4.tmp" "$4"
done
"""


def wait(pred, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if pred():
            return True
        time.sleep(0.02)
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--domrek", default="build/domrek")
    parser.add_argument("--ladder", default="examples/domrek.tab")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    missing = [t for t in ("Xvfb", "kitty", "xdotool") if shutil.which(t) is None]
    if missing:
        print(f"kitty_esc: {', '.join(missing)} not installed: Esc in kitty not measured")
        return 0

    with tempfile.TemporaryDirectory(prefix="domrek-kitty-bench-") as d:
        work = os.path.join(d, "work")
        os.makedirs(work)
        shutil.copyfile(args.ladder, os.path.join(work, "domrek.tab"))
        fifo = os.path.join(d, "fifo")
        os.mkfifo(fifo)
        done = os.path.join(d, "done")
        driver = os.path.join(d, "driver.sh")
        with open(driver, "w") as f:
            f.write(DRIVER)
        display_r, display_w = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_w), "-screen", "0", "1600x1200x24",
                                 "-nolisten", "tcp"], pass_fds=(display_w,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(display_w)
        display = os.read(display_r, 16).decode().strip()
        os.close(display_r)
        env = dict(os.environ, DISPLAY=":" + display, LIBGL_ALWAYS_SOFTWARE="1")
        env.pop("ESCDELAY", None)
        written_language(env)
        sock = "unix:" + os.path.join(d, "kitty.sock")
        klass = f"domrek-bench-{os.getpid()}"
        kitty = subprocess.Popen(
            ["kitty", "--config", "NONE", "-o", "allow_remote_control=yes", "--listen-on", sock,
             "-o", "font_size=9", "-o", "initial_window_width=90c", "-o", "initial_window_height=30c", "--class", klass,
             "sh", driver, work, fifo, os.path.abspath(args.domrek), done],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            def text():
                r = subprocess.run(["kitty", "@", "--to", sock, "get-text"], env=env,
                                   capture_output=True, text=True)
                return r.stdout

            window = None
            figures = {"domrek": [], "raw": []}
            for _ in range(args.runs):
                for what in ("domrek", "raw"):
                    if os.path.exists(done):
                        os.remove(done)
                    with open(fifo, "w") as f:
                        f.write(what + "\n")
                    if what == "domrek" and not wait(lambda: "F10=Balk" in text(), 20):
                        print("kitty_esc: DOMREK did not start in kitty")
                        return 1
                    time.sleep(0.3)  # the protocol switched on; the reader waiting
                    if window is None:
                        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", klass],
                                               env=env, capture_output=True, text=True).stdout.split()
                        if not found:
                            print("kitty_esc: no kitty window: Esc in kitty not measured")
                            return 0
                        window = found[-1]
                    sent = time.time_ns()
                    subprocess.run(["xdotool", "key", "--window", window, "Escape"], env=env)
                    if not wait(lambda: os.path.exists(done), 10):
                        print(f"kitty_esc: {what} did not end on Esc")
                        return 1
                    with open(done) as f:
                        figures[what].append((int(f.read()) - sent) / 1e6)
            ours = statistics.median(figures["domrek"])
            raw = statistics.median(figures["raw"])

            def spread(values):
                return f"{min(values):.1f}/{statistics.median(values):.1f}/{max(values):.1f}"
            print(f"kitty under Xvfb, Esc by xdotool, {args.runs} rounds, each DOMREK then the raw reader "
                  "(min/median/max):")
            print(f"  Esc to exit, DOMREK, ms                      {spread(figures['domrek']):>18}")
            print(f"  Esc to exit, one-byte raw reader, ms         {spread(figures['raw']):>18}")
            print(f"  DOMREK beyond the raw reader (medians), ms   {ours - raw:18.1f}")
            verdict = "met   " if ours - raw <= 5.0 else "BEHIND"
            print(f"\n  {verdict}  Esc to exit within 5 ms of the raw reader in kitty (the floor)")
            return 0
        finally:
            try:
                fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
                os.write(fd, b"quit\n")
                os.close(fd)
            except OSError:
                pass  # the driver is not reading: it goes with the terminal
            kitty.terminate()
            kitty.wait(timeout=10)
            xvfb.terminate()
            xvfb.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
