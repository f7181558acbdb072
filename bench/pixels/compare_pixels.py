#!/usr/bin/env python3
"""Whether two programs show the page with the same look: each is started under a private X
server, its window captured once its picture has settled, and the bottom 650x720 of the windows
(the page area: Numora's menu bar lies above it) compared by the perceptual rule of
perceptual.py (PSNR, 8x8 block means, differences only on edges), and pixel for pixel.

  bench/pixels/compare_pixels.py BUILD_DIR A B [--runs N] [--whole] [--keep DIR] [--diff FILE.png]

A and B are program names (numora, bare, chromium) or NAME=COMMAND ({page} is the page's file
URL); A is the reference. Each is captured N times, alternately, since a renderer does not draw
the same picture on every run: the figures of A against B are shown beside those of A against A
and B against B, and B has A's look when every picture of B passes the rule against every picture
of A, leaving out the blocks and pixels where either program's own captures already break the
rule among themselves. --whole compares whole windows; --diff writes the difference picture of
the worst pair. Prints its findings and exits 0 either way: a report, not a test.
"""

import argparse
import hashlib
import shutil
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))  # the shared helpers

import perceptual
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


def spread(findings):
    """One line on a list of (finding, times) pairs."""
    psnrs = [f.psnr_db for f, n in findings for _ in range(n)]
    fmt = lambda v: "inf" if v == float("inf") else f"{v:.1f}"
    return (f"PSNR {fmt(min(psnrs))} dB at the lowest; at most {max(f.differing for f, _ in findings)}"
            f" pixels differ; block means by {max(f.block_strict for f, _ in findings):.2f}"
            f" ({max(f.block_excess for f, _ in findings):.2f} outside the range);"
            f" {max(f.on_edge for f, _ in findings)} pixels over {perceptual.EDGE_LEVELS} levels on edges,"
            f" {max(len(f.off_edge) for f, _ in findings)} off edges")


def judge(chosen, pictures, what, diff_path, accepted=()):
    """Prints the perceptual figures of each program's captures against its other captures (the
    renderer's own spread), then of B's captures against all of A's, and the verdict. A pixel in
    `accepted` (x, y) is not counted against B, by a decision named in docs/performance.md; it is
    reported when it differs."""
    names = [p.name for p in chosen]
    sizes = {pic[:2] for found in pictures for pic, _ in found.values()}
    if len(sizes) != 1:
        print(f"{what}: the pictures differ in size: {sorted(sizes)}")
        return
    # Where a program's own captures already break the rule among themselves, the renderer varies
    # from run to run: a difference there between the programs is not counted against B.
    unstable_blocks, unstable_pixels = set(), set()
    for name, found in zip(names, pictures):
        if len(found) < 2:
            print(f"  {name} against its other captures: identical")
            continue
        own = [(perceptual.compare([p for e, (p, _) in found.items() if e != d], pic), n)
               for d, (pic, n) in found.items()]
        for f, _ in own:
            unstable_blocks.update(f.failing_blocks)
            unstable_pixels.update(f.off_edge)
        print(f"  {name} against its other captures: {spread(own)}")
    references = [pic for pic, _ in pictures[0].values()]
    across = []
    for d, (pic, n) in pictures[1].items():
        f = perceptual.compare(references, pic)
        kept = perceptual.outside(f, unstable_blocks, unstable_pixels | set(accepted))
        excused = len(f.failing_blocks) - len(kept.failing_blocks) + len(f.off_edge) - len(kept.off_edge)
        for x, y in sorted(set(f.off_edge) & set(accepted)):
            i = (y * pic[0] + x) * 3
            print(f"  {names[1]} {d}: the accepted pixel ({x}, {y}) differs off every edge:"
                  f" {tuple(pic[2][i:i + 3])} against {tuple(references[0][2][i:i + 3])}")
            excused -= 1
        if excused:
            print(f"  {names[1]} {d}: {excused} failing block(s) or pixel(s) not counted: a program's"
                  " own captures differ there as much")
        across.append((d, pic, kept, n))
    print(f"  {names[1]} against the captures of {names[0]}: {spread([(f, n) for _, _, f, n in across])}")
    digest, picture, finding, _ = min(across, key=lambda c: (c[2].same_look, c[2].psnr_db))
    print(f"  worst, {names[1]} {digest}: {finding.summary()}")
    if finding.off_edge:
        xs, ys = [x for x, _ in finding.off_edge], [y for _, y in finding.off_edge]
        print(f"    off-edge pixels within x {min(xs)}-{max(xs)}, y {min(ys)}-{max(ys)}")
    if finding.failing_blocks:
        print("    failing blocks at " + ", ".join(f"({x}, {y})" for x, y in finding.failing_blocks[:8]))
    if diff_path:
        ppm = Path(diff_path).with_suffix(".ppm")
        ppm.write_bytes(perceptual.difference_picture(references, picture, finding))
        subprocess.run(["convert", str(ppm), str(diff_path)], check=True)
        ppm.unlink()
        print(f"    difference picture: {diff_path} (against {names[0]}'s first capture; blue: up to"
              f" {perceptual.EDGE_LEVELS} levels; yellow: more, on an edge; red: more, off every edge;"
              " magenta: failing blocks)")
    identical = any(pb == pa for _, pb, _, _ in across for pa in references)
    verdict = "the same look" if all(c[2].same_look for c in across) else "a DIFFERENT look"
    print(f"{names[0]} vs {names[1]}: {what}: {verdict}"
          + ("; a picture of one is pixel for pixel a picture of the other" if identical else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--runs", type=int, default=3, help="captures of each program")
    parser.add_argument("--whole", action="store_true", help="compare the whole windows")
    parser.add_argument("--keep", help="keep each distinct picture (PNG) in this directory")
    parser.add_argument("--diff", help="write the difference picture of the worst pair (PNG) here")
    parser.add_argument("--accept", action="append", default=[], metavar="X,Y",
                        help="a pixel of the area not counted against B (a decided exception)")
    args = parser.parse_args()
    accepted = [tuple(int(v) for v in a.split(",")) for a in args.accept]

    build = Path(args.build).resolve()
    stage = programs.scratch_dir()
    try:
        chosen = programs.staged(build, stage, (args.a, args.b))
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
        judge(chosen, pictures, what, args.diff, accepted)
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    main()
