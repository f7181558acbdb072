"""Driving the page in a program's real window with key presses, from outside (xdotool, XTEST),
the same way for every program: Numora, the bare windows and Chromium's app window. Used by the
soak and by the check that every benchmarked program's page calculates.

Every wait here is bounded in seconds and raises RuntimeError saying what it waited for.
"""

import hashlib
import subprocess
import time

from proc_tree import end_tree, tree

# Short names: the keys, not the page's work, set the pace, and a key costs the same anywhere.
NAMES = ["Anna", "Janis", "Liga", "Peteris", "Ilze", "Karlis", "Marta", "Andris", "Zane", "Edgars"]
DATES = [("12", "3", "1985", "2024"), ("1", "11", "1970", "2025"), ("29", "2", "2000", "2030")]
PROBE, OTHER = "Anna Ozola", "Zzz"
KEY_DELAY_MS = 2
# Selected by keys the page handles in order: Ctrl+A is a menu accelerator, whose command can
# overtake key presses still queued for the page at this speed and leave old text in the field.
SELECT_ALL = ["End", "shift+Home"]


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
        """True once a quiet_s window used no more than the resting rate allows; False after
        limit_s seconds without one."""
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


def press(env, keys, limit_s=600):
    """One xdotool run for a whole batch of keys (xdotool's own type command cannot be chained)."""
    try:
        subprocess.run(["xdotool", "key", "--delay", str(KEY_DELAY_MS)] + keys, env=env, check=True,
                       timeout=limit_s)
    except subprocess.TimeoutExpired:
        raise RuntimeError(f"xdotool did not type {len(keys)} keys within {limit_s} s") from None


def window_of(env, pid, limit_s=30):
    """The id of the largest visible window of process pid (Chromium has hidden ones too)."""
    deadline = time.monotonic() + limit_s
    while time.monotonic() < deadline:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                             capture_output=True, text=True, timeout=10).stdout.split()
        sized = []
        for wid in ids:
            info = subprocess.run(["xwininfo", "-id", wid], env=env, capture_output=True, text=True,
                                  timeout=10).stdout
            size = {k: int(v) for k, v in (line.strip().split(": ") for line in info.splitlines()
                                           if line.strip().startswith(("Width:", "Height:")))}
            sized.append((size.get("Width", 0) * size.get("Height", 0), wid))
        if sized and max(sized)[0] >= 600 * 600:
            return max(sized)[1]
        time.sleep(0.2)
    raise RuntimeError(f"no visible window of process {pid} of at least 600x600 within {limit_s} s")


class Window:
    """A program's window with its page shown, focused for keys."""

    def __init__(self, env, wid, idle):
        self.env, self.wid, self.idle = env, wid, idle

    def results_picture(self):
        """The letter calculator's result fields, where no caret blinks, without the last 20
        columns, where WebKit shows its overlay scroll indicator for a moment after a change."""
        if not self.wid:
            raise RuntimeError("no window to capture")
        shot = subprocess.run(["import", "-window", self.wid, "-crop", "630x80+0+180", "+repage",
                               "rgb:-"], env=self.env, capture_output=True, check=True,
                              timeout=30).stdout
        return hashlib.md5(shot).hexdigest()

    def settled_picture(self):
        """The results' picture once two captures 0.2 s apart agree (at most about 10 s)."""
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


def start(argv, env, build, log, limit_s=60):
    """Starts argv, waits (at most limit_s) until paint_watch sees its page painted and settled,
    focuses its window and moves into the letter field. Returns the process and its Window."""
    watch = subprocess.Popen([str(build / "bench/paint_watch"), "--timeout", str(limit_s)], env=env,
                             stdout=subprocess.PIPE, text=True)
    if watch.stdout.readline().strip() != "ready":
        watch.kill()
        raise RuntimeError("paint_watch did not start")
    process = subprocess.Popen(argv, env=env, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
    line = watch.stdout.readline().split()
    watch.wait()
    try:
        if not line or line[0] != "painted":
            raise RuntimeError(f"the page never settled on screen within {limit_s} s")
        wid = window_of(env, process.pid)
        subprocess.run(["xdotool", "windowfocus", "--sync", wid], env=env, check=True, timeout=30)
        time.sleep(0.5)
        press(env, ["Tab"])  # the letter field comes first in the tab order
        return process, Window(env, wid, Idle(process.pid))
    except (RuntimeError, subprocess.SubprocessError):
        end_tree(process, {})
        raise
