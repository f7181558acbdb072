#!/usr/bin/python3
"""The steps of orca_test.sh: the real window, Orca, keys as a user presses them, and what Orca
spoke at each step, from its debug file.

    orca_walk.py PATH-TO-NUMORA SESSION-DIR

Run by orca_test.sh, in its session (X server, session bus, audio server, private home). Two
cases: Orca started before the window opens, and Orca started once the window is open. In each,
Tab walks every stop of the page and back to the first field, "Anna Ozola" is typed there and
Enter pressed, and Tab goes on to the two result fields. Each step's speech is printed; the
checks say whether each of the five text fields was spoken with its name and each result field
with its value. Exit status 0 when every check passes, 1 when one fails.
"""

import codecs
import os
import re
import signal
import subprocess
import sys
import threading
import time
import tty

import pyatspi

from atspi_test import (DATE_ENTRIES, ENTRY_NAME, EXPECTED_DIGITS, EXPECTED_SUM, TYPED, Checks,
                        attribute, end, find_page, find_window, has_state, wait_until)

# The page's controls by their ids, in Tab order: its text fields first (tabindex 1 and 5 to 8),
# then the rest in the order of the document.
FIELDS = dict(zip(["entered_text", "date", "month", "year", "interesting_year"],
                  [ENTRY_NAME, *DATE_ENTRIES]))
RESULTS = {"result_text": EXPECTED_DIGITS, "result_sum": EXPECTED_SUM}
TAB_STOPS = [*FIELDS, "choose_alphabet", "btn1", "result_text", "result_sum", "btn2", "btn0"]

# The bounds below are safety nets for a busy machine, not timings. QUIET is how long Orca's
# debug file stays still once Orca has done with a key: it writes lines for every event it takes.
START_BOUND = 60.0
STEP_BOUND = 20.0
QUIET = 1.5
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: \{.*\})?\s*$", re.DOTALL)


class DebugFile:
    """Orca's debug file, read while Orca writes it. Orca writes it through a buffer it never
    flushes; a terminal makes Python flush each line, so Orca is given one, and what comes out
    of it is kept in a plain file beside."""

    def __init__(self, path):
        self.path = path
        self.master, slave = os.openpty()
        tty.setraw(slave)  # the lines as written, without a carriage return added to each
        self.slave = slave
        self.tty = os.ttyname(slave)
        self.lock = threading.Lock()
        self.text = ""
        self.changed = time.monotonic()
        self.read_to = 0
        self.drain = threading.Thread(target=self._drain, daemon=True)
        self.drain.start()

    def _drain(self):
        # A letter of two bytes may come in two reads.
        decoder = codecs.getincrementaldecoder("utf-8")(errors="replace")
        with open(self.path, "w", encoding="utf-8") as copy:
            while True:
                try:
                    chunk = os.read(self.master, 65536)
                except OSError:  # the terminal's other end closed: Orca has ended
                    return
                if not chunk:
                    return
                piece = decoder.decode(chunk)
                copy.write(piece)
                copy.flush()
                with self.lock:
                    self.text += piece
                    self.changed = time.monotonic()

    def contains(self, needle):
        with self.lock:
            return needle in self.text

    def quiet(self):
        with self.lock:
            return time.monotonic() - self.changed > QUIET

    def take(self):
        """What Orca spoke since the last take: the texts of its SPEECH OUTPUT lines."""
        with self.lock:
            end = self.text.rfind("\n") + 1
            new, self.read_to = self.text[self.read_to:end], max(self.read_to, end)
        entries = []
        # A message of several lines goes on in lines indented by 18 spaces.
        for line in new.splitlines():
            if line.startswith(" " * 18) and entries:
                entries[-1] += "\n" + line[18:]
            else:
                entries.append(line)
        return [m.group(1) for m in map(SPEECH.search, entries) if m]

    def close(self):
        os.close(self.slave)
        self.drain.join(timeout=10)
        os.close(self.master)


class Orca:
    """One run of Orca, with a private debug file; ended by its pid, then the speech server it
    spawned by the session's mark (the next Orca would hang on a server left running)."""

    def __init__(self, session_dir, run):
        self.before = set(marked_processes())
        self.debug = DebugFile(os.path.join(session_dir, f"orca-{run}.debug"))
        self.log = open(os.path.join(session_dir, f"orca-{run}.log"), "w")
        self.process = subprocess.Popen(["orca", "--debug-file", self.debug.tty],
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def wait_ready(self):
        # The line Orca 48 writes once it listens, and Orca 43's.
        return wait_until(START_BOUND, lambda: self.process.poll() is not None or
                          self.debug.contains("ORCA: Starting Atspi main event loop") or
                          self.debug.contains("ORCA: Startup complete notification made")) and \
            self.process.poll() is None

    def stop(self):
        end(self.process)
        # The speech server Orca spawned has left it for another parent: it is the marked
        # process of that name that was not there before Orca.
        for pid in marked_processes():
            if pid not in self.before and process_name(pid) == "speech-dispatch":
                os.kill(pid, signal.SIGTERM)
                wait_until(10, lambda: not alive(pid)) or os.kill(pid, signal.SIGKILL)
        self.debug.close()
        self.log.close()


def marked_processes():
    mark = os.environ["ORCA_MARK"].encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if mark in environ.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return None


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


class Window:
    """The program's window: its X window for the keys, its page's controls over AT-SPI to tell
    where each key took the focus."""

    def __init__(self, numora, session_dir, run):
        self.log = open(os.path.join(session_dir, f"numora-{run}.log"), "w")
        self.program = subprocess.Popen([numora], stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.controls = {}
        self.xid = None
        self.found = None
        self.document = None  # the page's document, by its object path

    def wait_ready(self):
        """Whether the whole page came into the tree; the controls are then known by id."""
        self.found, problem = find_window(self.program)
        if problem:
            print(f"# the window in the AT-SPI tree: {problem}")
            return False
        if not self._take_page(find_page(*self.found)):
            return False
        self.xid = wait_until(START_BOUND, self._xid)
        return bool(self.xid)

    def wait_new_page(self):
        """Whether the page came whole into the tree anew, as the shell gives it a new web process
        for a reader that started after it; its controls are then the new ones."""

        def new_page():
            page = find_page(*self.found)
            return page if page and page[0] == "page" and page[1][0].path != self.document else None

        return self._take_page(wait_until(START_BOUND, new_page))

    def _take_page(self, page):
        if not page or page[0] != "page":
            print("# the page did not come whole into the AT-SPI tree")
            return False
        self.document = page[1][0].path
        self.controls = {}
        for node in page[1]:
            key = attribute(node, "id")
            if key in TAB_STOPS:
                self.controls[key] = node
        missing = [key for key in TAB_STOPS if key not in self.controls]
        if missing:
            print(f"# controls missing from the tree: {missing}")
        return not missing

    def _xid(self):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Numora$"],
                             capture_output=True, text=True).stdout.split()
        return ids[0] if ids else None

    def focus(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.xid], check=False)

    def focused(self):
        return next((key for key, node in self.controls.items()
                     if has_state(node, pyatspi.STATE_FOCUSED)), None)

    def text(self, key):
        try:
            return self.controls[key].queryText().getText(0, -1)
        except Exception:  # a node that went away
            return None

    def stop(self):
        end(self.program)
        self.log.close()


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=False)


class Tally(Checks):
    """The checks, with those that failed named again at the end."""

    def __init__(self):
        super().__init__()
        self.passed, self.failures = 0, []

    def check(self, description, expected, actual):
        if super().check(description, expected, actual):
            self.passed += 1
            return True
        self.failures.append(description)
        return False

    def summary(self):
        if self.failures:
            print("# the checks that failed:")
            for description in self.failures:
                print(f"#   {description}")
        print(f"{self.passed} passed, {len(self.failures)} failed")


def spoken_with(texts, value):
    """Whether one of the spoken texts holds value, spaces aside."""
    value = " ".join(value.split())
    return any(value in " ".join(text.split()) for text in texts)


class Walk:
    """The steps of one case and what Orca spoke at each."""

    def __init__(self, case, window, orca):
        self.case, self.window, self.orca = case, window, orca
        self.steps = []  # (step, focused control, spoken texts)
        self.tab_order = []  # the control each Tab of the walk round the page reached
        self.results_from = None  # the first step after the calculation
        self.results_shown = {}  # the result fields' text over AT-SPI after Enter

    def focused(self):
        return self.window.focused() if self.window else None

    def step(self, name, action=None, moves_focus=False):
        before = self.focused()
        if action:
            action()
        if moves_focus:
            wait_until(STEP_BOUND, lambda: self.focused() not in (None, before))
        wait_until(STEP_BOUND, self.orca.debug.quiet)
        where = self.focused()
        spoken = self.orca.debug.take()
        self.steps.append((name, where, spoken))
        print(f"# [{self.case}] {name} -> focus on {where or 'nothing in the page'}")
        for text in spoken:
            print(f"#     SPEECH OUTPUT: {text!r}")
        if not spoken:
            print("#     (nothing spoken)")
        return where

    def tab(self, name):
        return self.step(name, lambda: xdotool("key", "--delay", "100", "Tab"), moves_focus=True)

    def run(self):
        self.window.focus()
        # Tab from wherever the focus starts until it has been round the page and is back on
        # the first field; a bound of two rounds keeps a broken order from walking for ever.
        seen = []
        for press in range(2 * len(TAB_STOPS)):
            seen.append(self.tab(f"Tab {press + 1}"))
            if len(seen) > 1 and seen[-1] == TAB_STOPS[0] and TAB_STOPS[0] in seen[:-1]:
                break
        self.tab_order = seen
        if seen[-1] != TAB_STOPS[0]:
            return
        self.step(f"type {TYPED!r}", lambda: xdotool("type", "--delay", "100", TYPED))
        self.step("Enter", lambda: xdotool("key", "Return"))
        # What the page shows, read as AT-SPI gives it: a silent result is then Orca's to
        # explain, not a calculation that did not happen.
        for key, value in RESULTS.items():
            wait_until(STEP_BOUND, lambda: self.window.text(key) == value)
            self.results_shown[key] = self.window.text(key)
        self.results_from = len(self.steps)
        position = 0
        while TAB_STOPS[position] != "result_sum":
            position += 1
            if self.tab(f"Tab to {TAB_STOPS[position]}") != TAB_STOPS[position]:
                return

    def check(self, checks):
        label = f"[{self.case}]"
        order = self.tab_order
        if TAB_STOPS[0] in order:  # wherever the focus started, the round from the first field
            order = order[order.index(TAB_STOPS[0]):]
        checks.check(f"{label} Tab goes round the page's stops in order and back to the first",
                     TAB_STOPS + [TAB_STOPS[0]], order)
        for key, name in FIELDS.items():
            spoken = [text for _, where, texts in self.steps if where == key for text in texts]
            checks.check(f"{label} the field {name!r} is spoken with its name when reached",
                         True, spoken_with(spoken, name))
        enter = [texts for name, _, texts in self.steps if name == "Enter"]
        checks.check(f"{label} Enter's results are spoken as they come", True,
                     bool(enter) and all(spoken_with(enter[0], value) for value in RESULTS.values()))
        after = self.steps[self.results_from:] if self.results_from is not None else []
        for key, value in RESULTS.items():
            checks.check(f"{label} Enter shows {value!r} in {key}", value,
                         self.results_shown.get(key))
            spoken = [text for _, where, texts in after if where == key for text in texts]
            checks.check(f"{label} the result field {key} is spoken with its value {value!r} "
                         "when reached", True, spoken_with(spoken, value))


def orca_first(numora, session_dir, checks):
    orca = Orca(session_dir, "first")
    window = None
    try:
        if not checks.check("[Orca first] Orca starts", True, orca.wait_ready()):
            return
        Walk("Orca first", None, orca).step("Orca starts")
        window = Window(numora, session_dir, "first")
        if not checks.check("[Orca first] the window's page is in the tree", True,
                            window.wait_ready()):
            return
        walk = Walk("Orca first", window, orca)
        walk.step("the window opens")
        walk.run()
        walk.check(checks)
    finally:
        if window:
            window.stop()
        orca.stop()


def orca_late(numora, session_dir, checks):
    window = Window(numora, session_dir, "late")
    orca = None
    try:
        if not checks.check("[Orca late] the window's page is in the tree", True,
                            window.wait_ready()):
            return
        window.focus()
        orca = Orca(session_dir, "late")
        if not checks.check("[Orca late] Orca starts", True, orca.wait_ready()):
            return
        if not checks.check("[Orca late] the page comes anew for the reader", True,
                            window.wait_new_page()):
            return
        walk = Walk("Orca late", window, orca)
        walk.step("Orca starts")
        walk.run()
        walk.check(checks)
    finally:
        window.stop()
        if orca:
            orca.stop()


CASES = [orca_first, orca_late]


def main():
    if len(sys.argv) != 3:
        print("usage: orca_walk.py PATH-TO-NUMORA SESSION-DIR", file=sys.stderr)
        return 2
    numora, session_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    checks = Tally()
    for case in CASES:
        case(numora, session_dir, checks)
    checks.summary()
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
