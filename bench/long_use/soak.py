"""Memory in long use: a program's real window driven by key presses through many calculations,
with the RSS and PSS of each process of its tree along the way. The program is Numora, or one of
the benchmarks' baselines showing the same page (the bare windows, Chromium's app window), typed
the same way.

  bench/long_use/soak.py BUILD_DIR [--calculations N] [--checkpoints 100,1000] [--program NAME]
                [--keys calculate|no-edit] [--clear]

Each calculation is typed as a person would: in the letter calculator, select all, a name, Enter;
every tenth one a birth date instead (Tab into the day field, day, Tab, month, Tab, year, Tab, the
year of interest, Enter, then Shift+Tab back). Keys come from xdotool (XTEST) under a private X
server, in batches; before each figure the tree must have gone idle. At each checkpoint a probe
name is calculated and the result area compared with its picture at the start, so a figure is
only printed for a window that still calculates. --keys no-edit sends, for every calculation, as
many key presses that neither edit nor calculate (Right at the end of the field); --clear
presses the page's "Notīrīt" button at the end (the page is loaded anew) and takes one more
figure. Network: none (as in startup.py); HOME and the XDG folders are scratch ones, removed
afterwards. Figures only: nothing here fails on a figure.
"""

import argparse
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "common"))  # the shared helpers

import page_keys
import programs
from proc_tree import end_tree, name, rollup, started, tree
from x_session import PrivateX

ROLES = [("WebKitWebProces", "web"), ("WebKitNetworkPr", "network")]  # Chromium's children: other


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


def keys_of(i, mode):
    keys = page_keys.calculation(i)
    return keys if mode == "calculate" else ["Right"] * len(keys)


def clear(window):
    """Clicks the page's "Notīrīt" button (its place on the page, at the foot of the page area)."""
    info = subprocess.run(["xwininfo", "-id", window.wid], env=window.env, capture_output=True,
                          text=True, timeout=10).stdout
    height = int(next(l.split(":")[1] for l in info.splitlines() if l.strip().startswith("Height:")))
    subprocess.run(["xdotool", "mousemove", "--window", window.wid, "87", str(height - 720 + 696),
                    "click", "1"], env=window.env, check=True, timeout=30)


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
    parser.add_argument("--program", default="numora",
                        help="numora, bare, bare-gtk3, chromium or NAME=COMMAND ({page}: the page)")
    parser.add_argument("--keys", choices=["calculate", "no-edit"], default="calculate")
    parser.add_argument("--clear", action="store_true", help="press Notīrīt at the end")
    parser.add_argument("--network", action="store_true", help="use the machine's network")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))  # still ends the program it started
    build = Path(args.build).resolve()
    marks = sorted({int(c) for c in args.checkpoints.split(",") if 0 < int(c) < args.calculations}
                   | {args.calculations})
    prefix = [] if args.network else programs.offline_prefix()

    scratch = Path(programs.scratch_dir())
    home = {"HOME": "home", "XDG_CONFIG_HOME": "config", "XDG_CACHE_HOME": "cache",
            "XDG_DATA_HOME": "data", "XDG_STATE_HOME": "state"}
    process = None
    try:
        (program,) = programs.staged(build, scratch / "stage", [args.program])
        command = program.argv(scratch / "stage")
        for exe in [Path(command[0]), build / "bench/paint_watch"]:
            if not shutil.which(str(exe)):
                sys.exit(f"soak.py: {exe} is missing; build first")
        with PrivateX() as x, open(scratch / "program.log", "w") as log:
            env = x.env()
            for var, sub in home.items():
                (scratch / sub).mkdir()
                env[var] = str(scratch / sub)
            print(f"{program.name}: network: {'none' if prefix else 'the machine own'}; Xvfb "
                  f"{x.display}; {args.calculations} calculations, one in ten a birth date"
                  + ("" if args.keys == "calculate" else "; keys that neither edit nor calculate"),
                  flush=True)
            process, window = page_keys.start(prefix + command, env, build, log)
            root = process.pid
            seen = {p: started(p) for p in tree(root)}
            reference = window.probe()
            if reference[0] == reference[1]:
                raise RuntimeError("two names gave the same picture: the page does not calculate")
            window.idle.wait()
            figures = [(0, memory(root))]
            began = time.monotonic()
            done = 0
            for mark in marks:
                while done < mark:
                    n = min(args.batch, mark - done)
                    batch = []
                    for i in range(done, done + n):
                        batch += keys_of(i, args.keys)
                    page_keys.press(env, batch)
                    done += n
                    if not window.idle.wait(quiet_s=0.2):
                        print("  (the tree did not come back to rest within 120 s)", flush=True)
                    seen.update({p: started(p) for p in tree(root) if p not in seen})
                still = window.probe() == reference
                time.sleep(2)  # timers that free memory when idle get their turn
                figures.append((done, memory(root)))
                print(f"after {done} calculations ({time.monotonic() - began:.0f} s): "
                      f"total RSS {figures[-1][1]['total'][0] / 1024:.1f} MB, "
                      f"PSS {figures[-1][1]['total'][1] / 1024:.1f} MB; "
                      f"{'still calculates' if still else 'RESULTS DIFFER from the start'}",
                      flush=True)
            if args.clear:
                clear(window)
                time.sleep(2)
                window.idle.wait()
                time.sleep(2)
                figures.append(("Notīrīt", memory(root)))
            print("\nMB, RSS and PSS per process" +
                  "".join(f"{c:>17}" for c in COLUMNS))
            for count, m in figures:
                print(row(f"{count} calc." if isinstance(count, int) else count, m))
            counted = [(c, m) for c, m in figures if isinstance(c, int)]
            first = next(((c, m) for c, m in counted if 1000 <= c < done), None)
            if first:
                count, base = first
                last = counted[-1][1]
                per = lambda k, i: (last.get(k, (0, 0))[i] - base.get(k, (0, 0))[i]) * 1024 / (
                    done - count)
                print(f"\n{program.name}: growth per calculation from {count} to {done}, bytes"
                      " (RSS / PSS): " +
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
