"""The memory of a whole process tree, read from /proc as any outside observer can."""

import os
import signal
import threading
import time


def children(pid):
    """Direct children of pid, over all its threads."""
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/children") as f:
                found.extend(int(c) for c in f.read().split())
        except OSError:
            pass
    return found


def tree(root):
    """root and every descendant alive now."""
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children(pid))
    return pids


def rollup(pid):
    """(Rss, Pss, Anonymous) of one process in kB, or None once it is gone."""
    wanted = {"Rss:": 0, "Pss:": 1, "Anonymous:": 2}
    found = [None, None, None]
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key = line.split(maxsplit=1)[0] if line.strip() else ""
                if key in wanted:
                    found[wanted[key]] = int(line.split()[1])
    except OSError:
        return None
    return None if None in found else tuple(found)


def started(pid):
    """The start time of a live pid in clock ticks since boot, None once it is gone or a zombie:
    tells a process from a later one that reuses its pid."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return None if fields[0] in ("Z", "X") else int(fields[19])
    except (OSError, IndexError, ValueError):
        return None


def name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


class PeakSampler(threading.Thread):
    """Samples the tree under root every interval seconds; keeps the peaks of the tree's sums.

    RSS counts every page a process maps, so pages shared between processes of the tree
    (libraries, shared memory) count once per process; PSS splits each shared page among its
    sharers, so the tree's PSS sum is what the tree really occupies. Anonymous memory (the heap,
    stacks, and library pages written at load, such as relocations) belongs to one process alone,
    so unlike PSS it does not move with what other programs on the machine share.
    """

    def __init__(self, root, interval=0.04):
        super().__init__(daemon=True)
        self.root, self.interval = root, interval
        self.peak_rss_kb = self.peak_pss_kb = self.peak_anon_kb = self.peak_processes = 0
        self.names_at_peak = []
        self.by_name_at_peak = {}  # process name: [PSS, anonymous] in kB, summed, at the PSS peak
        self.seen = {}  # pid: start time, of every process seen in the tree
        self._done = threading.Event()

    def run(self):
        while not self._done.is_set():
            self.sample()
            self._done.wait(self.interval)

    def sample(self):
        rss = pss = anon = 0
        alive, by_name = [], {}
        for pid in tree(self.root):
            r = rollup(pid)
            if r is None:
                continue
            alive.append(pid)
            rss, pss, anon = rss + r[0], pss + r[1], anon + r[2]
            figures = by_name.setdefault(name(pid), [0, 0])
            figures[0] += r[1]
            figures[1] += r[2]
        for pid in alive:
            if pid not in self.seen:
                self.seen[pid] = started(pid)
        self.peak_rss_kb = max(self.peak_rss_kb, rss)
        self.peak_anon_kb = max(self.peak_anon_kb, anon)
        if pss > self.peak_pss_kb:
            self.peak_pss_kb = pss
            self.names_at_peak = sorted(name(p) for p in alive)
            self.by_name_at_peak = by_name
        self.peak_processes = max(self.peak_processes, len(alive))

    def stop(self):
        self._done.set()
        self.join()


def end_tree(process, seen, grace=5.0):
    """Ends a program this script started, then whatever of its tree is left, by pid; a pid is
    only signalled while it still belongs to the very process that was seen in the tree."""
    known = dict(seen)
    for pid in tree(process.pid):
        known.setdefault(pid, started(pid))
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=grace)
    except Exception:
        process.kill()
        process.wait()
    left = lambda: [p for p, t in known.items() if t is not None and started(p) == t]
    deadline = time.monotonic() + grace
    while left() and time.monotonic() < deadline:
        time.sleep(0.05)
    for pid in left():
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
