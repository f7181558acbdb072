#!/usr/bin/env python3
"""Whether two programs show the page with exactly the same pixels: each is started under a
private X server, its window captured once its picture has settled, and the bottom 650x720 of
the windows (the page area: Numora's menu bar lies above it) compared pixel by pixel.

  bench/compare_pixels.py BUILD_DIR A B [--runs N] [--whole] [--keep DIR]

A and B are program names (numora, bare, chromium) or NAME=COMMAND ({page} is the page's file
URL). Each is captured N times, alternately, since a renderer may not draw the same picture on
every run; the verdict compares the closest pair of pictures. --whole compares whole windows.
Prints its findings and exits 0 either way: a report, not a test.
"""

import argparse
import hashlib
import shutil
import subprocess
import sys
from pathlib import Path

import programs
from proc_tree import PeakSampler, end_tree
from x_session import PrivateX

PAGE_W, PAGE_H = 650, 720


def read_ppm(path):
    data = Path(path).read_bytes()
    parts = data.split(maxsplit=3)  # P6, width, height, then the rest
    width, height = int(parts[1]), int(parts[2])
    return width, height, data[-width * height * 3:]


def capture(program, x, watch_exe, out_path, log):
    scratch = programs.scratch_dir() if program.scratch else None
    try:
        watch = subprocess.Popen([watch_exe, "--settle", "1000", "--save", str(out_path)],
                                 env=x.env(), stdout=subprocess.PIPE, text=True)
        watch.stdout.readline()
        process = subprocess.Popen(programs.offline_prefix() + program.argv(scratch), env=x.env(), stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        sampler = PeakSampler(process.pid)  # only to know the whole tree when ending it
        sampler.start()
        painted = watch.stdout.readline().startswith("painted")
        watch.wait()
        sampler.stop()
        end_tree(process, sampler.seen)
        if not painted:
            sys.exit(f"compare_pixels.py: {program.name} never showed a settled page")
        return read_ppm(out_path)
    finally:
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


def region(image, whole):
    width, height, pixels = image
    if whole:
        return width, height, pixels
    if width < PAGE_W or height < PAGE_H:
        sys.exit(f"compare_pixels.py: a {width}x{height} window has no {PAGE_W}x{PAGE_H} page area")
    rows = [pixels[(y * width) * 3:(y * width + PAGE_W) * 3] for y in range(height - PAGE_H, height)]
    return PAGE_W, PAGE_H, b"".join(rows)


def differing(a, b):
    """(count, bounding box) of the pixels that differ between two same-sized pictures."""
    width, _, pa = a
    pb = b[2]
    xs, ys, count = [], [], 0
    row = width * 3
    for y in range(len(pa) // row):
        ra, rb = pa[y * row:(y + 1) * row], pb[y * row:(y + 1) * row]
        if ra == rb:
            continue
        for x in range(width):
            if ra[3 * x:3 * x + 3] != rb[3 * x:3 * x + 3]:
                count += 1
                xs.append(x)
                ys.append(y)
    return count, (min(xs, default=0), max(xs, default=0), min(ys, default=0), max(ys, default=0))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--runs", type=int, default=3, help="captures of each program")
    parser.add_argument("--whole", action="store_true", help="compare the whole windows")
    parser.add_argument("--keep", help="keep each distinct picture (PNG) in this directory")
    args = parser.parse_args()

    build = Path(args.build).resolve()
    stage = programs.scratch_dir()
    try:
        page_url = programs.stage_page(stage)
        known = programs.standard(build, page_url)
        chosen = [known[s] if s in known else programs.parse_extra(s, page_url)
                  for s in (args.a, args.b)]
        pictures = [{}, {}]  # per program: digest -> (picture, times seen)
        with PrivateX() as x, open(Path(stage) / "programs.log", "w") as log:
            for run in range(args.runs):
                for i, program in enumerate(chosen):
                    shot = Path(stage) / f"{i}-{run}.ppm"
                    picture = region(capture(program, x, build / "bench/paint_watch", shot, log),
                                     args.whole)
                    digest = hashlib.sha256(picture[2]).hexdigest()[:12]
                    seen = pictures[i].get(digest, (picture, 0))[1]
                    pictures[i][digest] = (picture, seen + 1)
                    if args.keep and seen == 0:
                        Path(args.keep).mkdir(parents=True, exist_ok=True)
                        subprocess.run(["convert", str(shot), str(Path(args.keep) / f"{program.name}-{digest}.png")],
                                       check=True)
        what = "whole windows" if args.whole else f"page areas ({PAGE_W}x{PAGE_H} at the bottom of the window)"
        for program, found in zip(chosen, pictures):
            counts = ", ".join(f"{d} x{n}" for d, (_, n) in found.items())
            print(f"{program.name}: {len(found)} distinct picture(s) in {args.runs} runs: {counts}")
        best = None
        for da, (pa, _) in pictures[0].items():
            for db, (pb, _) in pictures[1].items():
                if pa[:2] != pb[:2]:
                    print(f"{what}: {da} is {pa[0]}x{pa[1]}, {db} is {pb[0]}x{pb[1]}")
                    continue
                result = differing(pa, pb)
                print(f"  {chosen[0].name} {da} vs {chosen[1].name} {db}: {result[0]} pixels differ"
                      + (" within x {}-{}, y {}-{}".format(*result[1]) if result[0] else ""))
                best = result[0] if best is None else min(best, result[0])
        if best == 0:
            print(f"{chosen[0].name} vs {chosen[1].name}: {what} identical (a picture of one is pixel for pixel a picture of the other)")
        elif best is not None:
            print(f"{chosen[0].name} vs {chosen[1].name}: {what} differ, in {best} pixels at the closest")
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
