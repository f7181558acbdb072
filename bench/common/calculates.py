#!/usr/bin/env python3
"""The benchmarks' set-up, checked: every program they compare shows the same working page. Each
is started offline under a private X server (as startup.py starts it), a name is typed into the
letter calculator, then another, and the two results must show differently: a page that runs
without jQuery (its tags ask for CORS, which file URLs refuse unless allowed) calculates nothing
and shows the same empty result twice.

  bench/common/calculates.py BUILD_DIR [NAME ...]   (default: numora, bare, bare-gtk3 where built,
                                              chromium)

Prints one line per program and exits 1 if any does not calculate: the benchmarks' figures would
then compare pages doing different work.
"""

import argparse
import shutil
import sys
from pathlib import Path

import page_keys
import programs
from proc_tree import end_tree
from x_session import PrivateX


def calculates(program, x, build, stage, log, prefix):
    scratch = programs.scratch_dir() if program.scratch else None
    try:
        process, window = page_keys.start(prefix + program.argv(scratch), x.env(), build, log)
        try:
            first, second = window.probe()
            return first != second
        finally:
            end_tree(process, {})
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    names = args.names or ["numora", "bare"] + (
        ["bare-gtk3"] if (build / "bench/settings_window_gtk3").exists() else []) + ["chromium"]
    stage = programs.scratch_dir()
    failed = 0
    try:
        chosen = programs.staged(build, stage, names)
        prefix = programs.offline_prefix()
        with PrivateX() as x, open(Path(stage) / "programs.log", "w") as log:
            for program in chosen:
                try:
                    ok = calculates(program, x, build, stage, log, prefix)
                    verdict = "calculates" if ok else "DOES NOT CALCULATE (two names, one result)"
                except RuntimeError as e:
                    ok, verdict = False, f"FAILED: {e}"
                failed += not ok
                print(f"{program.name}: {verdict}", flush=True)
    finally:
        shutil.rmtree(stage, ignore_errors=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
