#!/usr/bin/env python3
"""Start-up time and peak memory of Numora, of a bare WebKitGTK window showing the same page from
disk, and of Chromium's app window, all measured from outside in the same way, interleaved round
by round under one private X server.

  bench/startup/startup.py BUILD_DIR [--rounds N] [--only a,b] [--program NAME=COMMAND] [--json FILE]

Time: from just before the program's exec until the first capture of the window's final picture
(paint_watch: page area inked, then the picture unchanged for --settle ms).
Memory: the peak, over the run, of the sums over the program's whole process tree of RSS, of PSS
and of anonymous memory from /proc/<pid>/smaps_rollup, sampled every 40 ms until one second after
that picture; and each process's PSS and anonymous memory at the peak of PSS.
Network: none by default (see programs.offline_prefix); the remote loads fail at once.
Ratios: for each round, the first program's figure over each other's, and every program's over
each baseline present (bare, bare-gtk3, chromium), then the median of those per-round ratios
(steadier on a busy machine than a ratio of medians). A run whose display was lost (the machine
is shared) is made again on a new one.
"""

import argparse
import json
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


def measure(program, x, watch_exe, settle_ms, log, prefix):
    scratch = programs.scratch_dir() if program.scratch else None
    try:
        argv = prefix + program.argv(scratch)
        watch = subprocess.Popen([watch_exe, "--settle", str(settle_ms), "--timeout", "60"],
                                 env=x.env(), stdout=subprocess.PIPE, text=True)
        if watch.stdout.readline().strip() != "ready":
            raise RuntimeError("paint_watch did not start")
        start = time.monotonic()
        process = subprocess.Popen(argv, env=x.env(), stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        sampler = PeakSampler(process.pid)
        sampler.start()
        line = watch.stdout.readline().split()
        watch.wait()
        time.sleep(max(0.0, 1.0 - settle_ms / 1000))  # memory keeps being sampled meanwhile
        sampler.stop()
        end_tree(process, sampler.seen)
        if len(line) != 4 or line[0] != "painted":
            raise RuntimeError(f"{program.name}: the page never settled on screen")
        return {
            "ms": (float(line[1]) - start) * 1000,
            "rss_mb": sampler.peak_rss_kb / 1024,
            "pss_mb": sampler.peak_pss_kb / 1024,
            "anon_mb": sampler.peak_anon_kb / 1024,
            "by_process": {n: [kb / 1024 for kb in f] for n, f in sampler.by_name_at_peak.items()},
            "processes": sampler.peak_processes,
            "tree": sampler.names_at_peak,
            "window": f"{line[2]}x{line[3]}",
        }
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


FIGURES = [("ms", "time to painted page, ms", "{:.0f}"), ("rss_mb", "peak RSS of the tree, MB", "{:.0f}"),
           ("pss_mb", "peak PSS of the tree, MB", "{:.0f}"),
           ("anon_mb", "peak anonymous of the tree, MB", "{:.0f}")]


def spread(values, fmt):
    return f"{fmt.format(statistics.median(values))} [{fmt.format(min(values))}-{fmt.format(max(values))}]"


def report(names, runs, rounds):
    width = max(len(n) for n in names + ["program"]) + 2
    print(f"\nStart-up, {rounds} interleaved rounds: median [min-max]")
    print(f"{'program':<{width}}" + "".join(f"{title:>32}" for _, title, _ in FIGURES) + "  window, processes")
    for name in names:
        row = runs[name]
        cells = "".join(f"{spread([r[k] for r in row], fmt):>32}" for k, _, fmt in FIGURES)
        last = row[-1]
        print(f"{name:<{width}}{cells}  {last['window']}, {last['processes']}: {' '.join(last['tree'])}")
    print("\nEach process at the tree's peak of PSS (processes of one name summed): median PSS / anonymous, MB")
    for name in names:
        row = runs[name]
        kinds = sorted({k for r in row for k in r["by_process"]})
        cells = []
        for kind in kinds:
            figures = [r["by_process"].get(kind, [0, 0]) for r in row]
            cells.append(f"{kind} {statistics.median(f[0] for f in figures):.1f} / "
                         f"{statistics.median(f[1] for f in figures):.1f}")
        print(f"{name:<{width}}" + "; ".join(cells))
    print("\nPer-round ratios, median [min-max] over the rounds")
    # The first program against each other, then every program against the baselines present.
    pairs = [(names[0], other) for other in names[1:]]
    pairs += [(n, base) for base in ("bare", "bare-gtk3", "chromium") if base in names
              for n in names if n not in (base, names[0])]
    for one, other in pairs:
        cells = []
        for key, title, _ in FIGURES:
            ratios = [a[key] / b[key] for a, b in zip(runs[one], runs[other])]
            cells.append(f"{title.split(',')[0]} {spread(ratios, '{:.2f}')}")
        print(f"{one} / {other}: " + "; ".join(cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="the build tree, e.g. build/release")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--settle", type=int, default=600,
                        help="ms the picture must stay the same to count as final")
    parser.add_argument("--only", help="comma-separated program names, the first one is compared")
    parser.add_argument("--program", action="append", default=[],
                        help="another program to interleave, NAME=COMMAND ({page} is the page URL)")
    parser.add_argument("--json", help="write every run's figures to this file")
    parser.add_argument("--network", action="store_true",
                        help="let the programs use the machine's network (default: offline)")
    args = parser.parse_args()

    build = Path(args.build).resolve()
    watch_exe = build / "bench/paint_watch"
    stage = programs.scratch_dir()
    try:
        page_url = programs.stage_page(stage)
        available = programs.standard(build, page_url)
        for given in args.program:
            extra = programs.parse_extra(given, page_url)
            available[extra.name] = extra
        names = args.only.split(",") if args.only else ["numora", "bare", "chromium"] + [
            programs.parse_extra(s, page_url).name for s in args.program]
        for exe in [watch_exe] + [Path(available[n].argv(stage)[0]) for n in names]:
            if not exe.exists():
                sys.exit(f"startup.py: {exe} is missing; build the benchmarks first")

        prefix = [] if args.network else programs.offline_prefix()
        print("network: " + ("none, each program in a network namespace of its own" if prefix
                             else "the machine's own"))
        runs = {n: [] for n in names}
        x = PrivateX()
        log = open(Path(stage) / "programs.log", "w")

        def measured(n):
            return x.run_retrying(
                n, lambda x: measure(available[n], x, watch_exe, args.settle, log, prefix))

        try:
            print(f"Xvfb {x.display}; a first, unreported round warms the caches", flush=True)
            for n in names:
                measured(n)
            for r in range(args.rounds):
                order = names[r % len(names):] + names[:r % len(names)]
                for n in order:
                    runs[n].append(measured(n))
                print(f"round {r + 1}: " + ", ".join(
                    f"{n} {runs[n][-1]['ms']:.0f} ms {runs[n][-1]['pss_mb']:.0f} MB PSS" for n in names),
                    flush=True)
        finally:
            x.close()
            log.close()
        report(names, runs, args.rounds)
        if args.json:
            Path(args.json).write_text(json.dumps(runs, indent=1))
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
