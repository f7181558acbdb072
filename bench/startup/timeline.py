#!/usr/bin/env python3
"""The way from exec to a painted page, step by step: each program is started with the preload
shim (timeline_shim.cpp) stamping its GTK and WebKitGTK milestones, and paint_watch --trace
seeing the window from outside; programs interleaved round by round under one private X server.

  bench/startup/timeline.py BUILD_DIR [--rounds N] [--program NAME=COMMAND ...]

Without --program, Numora. Prints, per program, each milestone's median time from exec with its
spread, and each step's median length and share of the time to the final picture.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))  # the shared helpers

import programs
from proc_tree import PeakSampler, end_tree
from x_session import PrivateX

# Milestones in the order they are passed; (event in the log, whose process, what the step to it is).
STEPS = [
    ("libraries-loaded", "main", "dynamic loading (exec to main)"),
    ("gtk-init-end", "main", "GTK start-up (display, GL probing, settings)"),
    ("application-started", "main", "application registration and start-up"),
    ("web-view-made", "main", "window built, web view made"),
    ("window-mapped", "main", "window shown and mapped"),
    ("window-seen", "x", "window on screen (still blank)"),
    ("spawn", "main:WebKitWebProcess", "load requested, web process spawned"),
    ("libraries-loaded", "WebKitWebProces", "web process exec and dynamic loading"),
    ("load-started", "main", "web process ready, load started"),
    ("load-finished", "main", "page load (committed to finished)"),
    ("first-ink", "x", "first paint (first inked frame seen)"),
    ("final", "x", "images and fonts settle (final picture)"),
]


def run_once(program, x, build, log_dir, round_no, prefix):
    log = Path(log_dir) / f"{program.name}-{round_no}.log"
    env = x.env()
    env["LD_PRELOAD"] = str(build / "bench/libtimeline_shim.so")
    env["NUMORA_TIMELINE_LOG"] = str(log)
    watch = subprocess.Popen([str(build / "bench/paint_watch"), "--settle", "600", "--timeout", "60",
                              "--trace", "1"], env=x.env(), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("paint_watch did not start")
    start = time.monotonic()
    process = subprocess.Popen(prefix + program.argv(), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    sampler = PeakSampler(process.pid)
    sampler.start()
    painted = watch.stdout.readline().split()
    _, trace = watch.communicate()
    sampler.stop()
    end_tree(process, sampler.seen)
    if len(painted) != 4:
        raise RuntimeError(f"{program.name}: the page never settled on screen")
    marks = {}
    main_pid = str(process.pid)  # the prefix and an env wrapper exec the program in place
    for line in log.read_text().splitlines():
        t, pid, event, *detail = line.split(" ", 3)
        ms = (float(t) - start) * 1000
        who = detail[0] if detail else ""
        if pid == main_pid:
            key = ("spawn", "main:" + who.split()[0]) if event == "spawn" else (event, "main")
        else:
            key = (event, who.split()[0] if who else pid)
        if key == ("libraries-loaded", "main"):
            marks[key] = ms  # the last exec's: the program's own, after any wrapper
        else:
            marks.setdefault(key, ms)
    for line in trace.splitlines():
        parts = line.split()
        if not parts or parts[0] != "change":
            continue
        at = (float(parts[1]) - start) * 1000
        marks.setdefault(("window-seen", "x"), at)
        if 0.01 <= float(parts[-1]) < 0.5:  # a window not drawn yet shows all black
            marks.setdefault(("first-ink", "x"), at)
    marks[("final", "x")] = (float(painted[1]) - start) * 1000
    return marks


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--rounds", type=int, default=8)
    parser.add_argument("--program", action="append", default=[])
    args = parser.parse_args()
    build = Path(args.build).resolve()
    stage = programs.scratch_dir()
    try:
        chosen = programs.staged(build, stage, args.program or ["numora"])
        prefix = programs.offline_prefix()
        runs = {p.name: [] for p in chosen}
        x = PrivateX()

        def measured(p, r):
            return x.run_retrying(p.name, lambda x: run_once(p, x, build, stage, r, prefix))

        try:
            for p in chosen:  # an unreported warm-up
                measured(p, "warm")
            for r in range(args.rounds):
                for p in chosen[r % len(chosen):] + chosen[:r % len(chosen)]:
                    runs[p.name].append(measured(p, r))
                print(f"round {r + 1} done", flush=True)
        finally:
            x.close()
        for p in chosen:
            print(f"\n{p.name}: {args.rounds} rounds, median [min-max] ms from exec")
            total = statistics.median(m[("final", "x")] for m in runs[p.name])
            previous = [0.0] * args.rounds
            print(f"{'step':<48}{'at':>22}{'step ms':>10}{'share':>8}")
            for event, who, title in STEPS:
                at = [m.get((event, who)) for m in runs[p.name]]
                if any(a is None for a in at):
                    print(f"{title:<48}{'(not seen)':>22}")
                    continue
                # A step that overlaps the one before it (the window appears on screen while the
                # load is requested) counts from the later of the two.
                lengths = [max(0.0, a - b) for a, b in zip(at, previous)]
                step = statistics.median(lengths)
                cell = f"{statistics.median(at):.0f} [{min(at):.0f}-{max(at):.0f}]"
                print(f"{title:<48}{cell:>22}{step:>10.0f}{100 * step / total:>7.0f}%")
                previous = [max(a, b) for a, b in zip(at, previous)]
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    os.environ.setdefault("PYTHONUNBUFFERED", "1")
    main()
