#!/usr/bin/env python3
"""Whether two programs show the page with exactly the same pixels: each is started under a
private X server, its window captured once its picture has settled, and the bottom 650x720 of
both windows (the page area: Numora's menu bar lies above it) compared pixel by pixel.

  bench/compare_pixels.py BUILD_DIR A B [--whole] [--keep DIR]

A and B are program names (numora, bare, chromium) or NAME=COMMAND ({page} is the page's file
URL). --whole compares the whole windows, which must then have the same size. Prints the count
of differing pixels and their bounding box; exits 0 either way (a report, not a test).
"""

import argparse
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
    parts = data.split(maxsplit=4)  # P6, width, height, maxval, pixels
    width, height = int(parts[1]), int(parts[2])
    return width, height, parts[4][-width * height * 3:]


def capture(program, x, watch_exe, out_path, log):
    scratch = programs.scratch_dir() if program.scratch else None
    try:
        watch = subprocess.Popen([watch_exe, "--settle", "1000", "--save", str(out_path)],
                                 env=x.env(), stdout=subprocess.PIPE, text=True)
        watch.stdout.readline()
        process = subprocess.Popen(program.argv(scratch), env=x.env(), stdout=log, stderr=log,
                                   stdin=subprocess.DEVNULL)
        sampler = PeakSampler(process.pid)  # only to know the tree when ending it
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--whole", action="store_true", help="compare the whole windows")
    parser.add_argument("--keep", help="keep both captures (PNG) in this directory")
    args = parser.parse_args()

    build = Path(args.build).resolve()
    stage = programs.scratch_dir()
    try:
        page_url = programs.stage_page(stage)
        known = programs.standard(build, page_url)
        chosen = [known[s] if s in known else programs.parse_extra(s, page_url)
                  for s in (args.a, args.b)]
        with PrivateX() as x, open(Path(stage) / "programs.log", "w") as log:
            shots = [capture(p, x, build / "bench/paint_watch", Path(stage) / f"{i}.ppm", log)
                     for i, p in enumerate(chosen)]
        if args.keep:
            Path(args.keep).mkdir(parents=True, exist_ok=True)
            for i, p in enumerate(chosen):
                subprocess.run(["convert", str(Path(stage) / f"{i}.ppm"),
                                str(Path(args.keep) / f"{p.name}.png")], check=True)
        (wa, ha, pa), (wb, hb, pb) = (region(s, args.whole) for s in shots)
        what = "whole windows" if args.whole else f"page areas ({PAGE_W}x{PAGE_H}, bottom of the window)"
        if (wa, ha) != (wb, hb):
            print(f"{chosen[0].name} vs {chosen[1].name}: {what} differ in size, {wa}x{ha} against {wb}x{hb}")
            return
        differing = [i for i in range(wa * ha) if pa[3 * i:3 * i + 3] != pb[3 * i:3 * i + 3]]
        if not differing:
            print(f"{chosen[0].name} vs {chosen[1].name}: {what} identical, all {wa * ha} pixels")
            return
        xs = [i % wa for i in differing]
        ys = [i // wa for i in differing]
        print(f"{chosen[0].name} vs {chosen[1].name}: {what}: {len(differing)} of {wa * ha} pixels "
              f"differ, within x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}")
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
