#!/usr/bin/env python3
"""Memory in long use: Numora's real window driven by key presses through many calculations,
with the RSS and PSS of each process of its tree along the way.

  bench/soak.py BUILD_DIR [--calculations N] [--checkpoints 100,1000] [--program COMMAND]

Each calculation is typed as a person would: in the letter calculator, select all, a name, Enter;
every tenth one a birth date instead (Tab into the day field, day, Tab, month, Tab, year, Tab, the
year of interest, Enter, then Shift+Tab back). Keys come from xdotool (XTEST) under a private X
server, in batches; before each figure the tree must have gone idle. At each checkpoint a probe
name is calculated and the result area compared with its picture at the start, so a figure is
only printed for a window that still calculates. Network: none (as in startup.py); HOME and the
XDG folders are scratch ones, removed afterwards.
Figures only: nothing here fails on a figure.
"""

import argparse
import hashlib
import os
import shlex
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import programs
from proc_tree import end_tree, name, rollup, started, tree
from x_session import PrivateX

# Short names: the keys, not the page's work, set the pace, and a key costs the same anywhere.
NAMES = ["Anna", "Janis", "Liga", "Peteris", "Ilze", "Karlis", "Marta", "Andris", "Zane", "Edgars"]
DATES = [("12", "3", "1985", "2024"), ("1", "11", "1970", "2025"), ("29", "2", "2000", "2030")]
PROBE, OTHER = "Anna Ozola", "Zzz"
ROLES = [("WebKitWebProces", "web"), ("WebKitNetworkPr", "network")]
KEY_DELAY_MS = 2
# Selected by keys the page handles in order: Ctrl+A is a menu accelerator, whose command can
# overtake key presses still queued for the page at this speed and leave old text in the field.
SELECT_ALL = ["End", "shift+Home"]


def role(pid, root):
    if pid == root:
        return "ui"
    comm = name(pid)
    return next((r for prefix, r in ROLES if comm.startswith(prefix)), "other")


def memory(root):
    """{role: (rss_kb, pss_kb)} over the tree, summed per role, plus "total"."""
    sums = {}
    for pid in tree(root):
        r = rollup(pid)
        if r is None:
            continue
        k = role(pid, root)
        rss, pss = sums.get(k, (0, 0))
        sums[k] = (rss + r[0], pss + r[1])
    sums["total"] = (sum(v[0] for v in sums.values()), sum(v[1] for v in sums.values()))
    return sums


def cpu_ticks(root):
    total = 0
    for pid in tree(root):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return total


class Idle:
    """Tells when the tree is back to its resting CPU use (a caret blinks, so never zero): every
    queued key handled."""

    def __init__(self, root, limit_s=30):
        """The resting rate: the lowest of one-second windows, until one is low (a tenth of a CPU
        and a blinking caret) or limit_s has passed; start-up work can go on for seconds."""
        self.root = root
        deadline = time.monotonic() + limit_s
        self.rest_per_s = self._rate(1.0)
        while self.rest_per_s > 20 and time.monotonic() < deadline:
            self.rest_per_s = min(self.rest_per_s, self._rate(1.0))

    def _rate(self, seconds):
        before = cpu_ticks(self.root)
        time.sleep(seconds)
        return (cpu_ticks(self.root) - before) / seconds

    def wait(self, quiet_s=0.5, limit_s=120):
        allowed = (self.rest_per_s * 1.5 + 4) * quiet_s
        deadline = time.monotonic() + limit_s
        before = cpu_ticks(self.root)
        while time.monotonic() < deadline:
            time.sleep(quiet_s)
            now = cpu_ticks(self.root)
            if now - before <= allowed:
                return True
            before = now
        return False


def typed(text):
    """The key names that type text (letters, digits and blanks)."""
    return ["space" if c == " " else c for c in text]


def calculation(i):
    """The keys of calculation i, starting and ending in the letter field."""
    if i % 10 == 9:
        day, month, year, wanted = DATES[(i // 10) % len(DATES)]
        keys = []
        for field in (day, month, year, wanted):
            keys += ["Tab"] + typed(field)  # Tab into a field selects what it holds
        return keys + ["Return"] + ["shift+Tab"] * 4
    return SELECT_ALL + typed(NAMES[i % len(NAMES)]) + ["Return"]


def press(env, keys):
    """One xdotool run for a whole batch of keys (xdotool's own type command cannot be chained)."""
    subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS)] + keys, env=env, check=True)


class Window:
    def __init__(self, env, wid, idle):
        self.env, self.wid, self.idle = env, wid, idle

    def results_picture(self):
        """The letter calculator's result fields, where no caret blinks."""
        shot = subprocess.run(["import", "-window", self.wid, "-crop", "650x80+0+180", "+repage",
                               "rgb:-"], env=self.env, capture_output=True, check=True).stdout
        return hashlib.md5(shot).hexdigest()

    def settled_picture(self):
        self.idle.wait()
        before = self.results_picture()
        for _ in range(50):
            time.sleep(0.2)
            after = self.results_picture()
            if after == before:
                return after
            before = after
        return before

    def probe(self):
        """Calculates one name and then another; the pictures of both results."""
        press(self.env, SELECT_ALL + typed(OTHER) + ["Return"])
        other = self.settled_picture()
        press(self.env, SELECT_ALL + typed(PROBE) + ["Return"])
        return other, self.settled_picture()


def start(argv, env, x, build, log):
    watch = subprocess.Popen([str(build / "bench/paint_watch"), "--timeout", "60"], env=env,
                             stdout=subprocess.PIPE, text=True)
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("paint_watch did not start")
    process = subprocess.Popen(argv, env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    line = watch.stdout.readline().split()
    watch.wait()
    if not line or line[0] != "painted":
        raise RuntimeError("the page never settled on screen")
    wid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Numora$"], env=env,
                         capture_output=True, text=True).stdout.split()
    if not wid:
        raise RuntimeError("no window named Numora")
    subprocess.run(["xdotool", "windowfocus", "--sync", wid[0]], env=env, check=True)
    time.sleep(0.5)
    return process, Window(env, wid[0], Idle(process.pid))


COLUMNS = ["ui", "web", "network", "other", "total"]


def row(label, m):
    cells = "".join(f"{m.get(c, (0, 0))[0] / 1024:>9.1f}{m.get(c, (0, 0))[1] / 1024:>8.1f}"
                    for c in COLUMNS)
    return f"{label:>14}{cells}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build tree, e.g. build/release")
    parser.add_argument("--calculations", type=int, default=10000)
    parser.add_argument("--checkpoints", default="100,1000",
                        help="counts to report at, besides the last one")
    parser.add_argument("--batch", type=int, default=100, help="calculations per xdotool run")
    parser.add_argument("--program", help="command to soak instead of BUILD_DIR/shell/numora")
    parser.add_argument("--network", action="store_true", help="use the machine's network")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))  # still ends the program it started
    build = Path(args.build).resolve()
    command = shlex.split(args.program) if args.program else [str(build / "shell/numora")]
    for exe in [Path(command[0]), build / "bench/paint_watch"]:
        if not shutil.which(str(exe)):
            sys.exit(f"soak.py: {exe} is missing; build first")
    marks = sorted({int(c) for c in args.checkpoints.split(",") if 0 < int(c) < args.calculations}
                   | {args.calculations})
    prefix = [] if args.network else programs.offline_prefix()

    scratch = Path(programs.scratch_dir())
    home = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache",
            "XDG_DATA_HOME": "data", "XDG_STATE_HOME": "state"}
    process = None
    try:
        with PrivateX() as x, open(scratch / "program.log", "w") as log:
            env = x.env()
            for var, sub in home.items():
                (scratch / sub).mkdir()
                env[var] = str(scratch / sub)
            print(f"network: {'none' if prefix else 'the machine own'}; Xvfb {x.display}; "
                  f"{args.calculations} calculations, one in ten a birth date", flush=True)
            process, window = start(prefix + command, env, x, build, log)
            root = process.pid
            seen = {p: started(p) for p in tree(root)}
            press(env, ["Tab"])  # the letter field comes first in the tab order
            reference = window.probe()
            if reference[0] == reference[1]:
                raise RuntimeError("two names gave the same picture: the keys do not reach the page")
            window.idle.wait()
            figures = [(0, memory(root))]
            began = time.monotonic()
            done = 0
            for mark in marks:
                while done < mark:
                    n = min(args.batch, mark - done)
                    batch = []
                    for i in range(done, done + n):
                        batch += calculation(i)
                    press(env, batch)
                    done += n
                    window.idle.wait(quiet_s=0.2)
                    seen.update({p: started(p) for p in tree(root) if p not in seen})
                still = window.probe() == reference
                time.sleep(2)  # timers that free memory when idle get their turn
                figures.append((done, memory(root)))
                print(f"after {done} calculations ({time.monotonic() - began:.0f} s): "
                      f"total RSS {figures[-1][1]['total'][0] / 1024:.1f} MB, "
                      f"PSS {figures[-1][1]['total'][1] / 1024:.1f} MB; "
                      f"{'still calculates' if still else 'RESULTS DIFFER from the start'}",
                      flush=True)
            print("\nMB, RSS and PSS per process" +
                  "".join(f"{c:>17}" for c in COLUMNS))
            for count, m in figures:
                print(row(f"{count} calc.", m))
            first = next(((c, m) for c, m in figures if c >= 1000 and c < done), None)
            if first:
                count, base = first
                last = figures[-1][1]
                per = lambda k, i: (last.get(k, (0, 0))[i] - base.get(k, (0, 0))[i]) * 1024 / (
                    done - count)
                print(f"\nGrowth per calculation from {count} to {done}, bytes (RSS / PSS): " +
                      ", ".join(f"{k} {per(k, 0):.0f} / {per(k, 1):.0f}" for k in COLUMNS) +
                      " (goal: total under 1024)")
            end_tree(process, seen)
            process = None
    finally:
        if process is not None:
            end_tree(process, {})
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
