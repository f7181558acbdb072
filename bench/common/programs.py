"""The programs the start-up figures compare, each started as a user would start it."""

import os
import shlex
import shutil
import subprocess
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHROMIUM = (ROOT / "tests/chromium-path.txt").read_text().strip()  # the tests' Chromium too


def stage_page(into):
    """The page as files on disk for the programs that read it from disk: the page directory plus
    the offline jQuery copy at the key Numora serves it under, so every program can load the same
    files. The page's jQuery tags carry crossorigin="anonymous", so each such program lets file
    URLs load one another (or offline the page would run without jQuery and calculate nothing;
    calculates.py checks that it does). Returns the entry page's file URL."""
    page = Path(into) / "page"
    shutil.copytree(ROOT / "src", page)
    (page / "vendor").mkdir()
    shutil.copy(ROOT / "node_modules/jquery/dist/jquery.min.js", page / "vendor/jquery-3.7.1.min.js")
    return (page / "index.html").as_uri()


class Program:
    """A name and how to start it; `argv(scratch)` may use a fresh scratch directory."""

    def __init__(self, name, argv, scratch=False):
        self.name, self._argv, self.scratch = name, argv, scratch

    def argv(self, scratch_dir=None):
        return self._argv(scratch_dir) if callable(self._argv) else list(self._argv)


def standard(build, page_url):
    build = Path(build)
    # File URLs may load one another (the page's jQuery tags ask for CORS), as in the bare windows.
    chromium = [CHROMIUM, "--app=" + page_url, "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--window-size=650,720",
                "--allow-file-access-from-files"]
    if os.geteuid() == 0:
        chromium.append("--no-sandbox")  # Chromium refuses to start as root otherwise
    known = {
        "numora": Program("numora", [str(build / "shell/numora")]),
        "bare": Program("bare", [str(build / "bench/bare_window"), page_url]),
        "chromium": Program(
            "chromium", lambda d: chromium + ["--user-data-dir=" + str(Path(d) / "profile")],
            scratch=True),
    }
    # The bare window on GTK 3 + WebKitGTK 4.1: the settings window with every default.
    gtk3 = build / "bench/settings_window_gtk3"
    if gtk3.exists():
        known["bare-gtk3"] = Program("bare-gtk3", [str(gtk3), page_url])
    return known


def staged(build, stage, names):
    """The page staged into `stage`, and each of `names` as a known program or as NAME=COMMAND
    (parse_extra) showing it."""
    page_url = stage_page(stage)
    known = standard(build, page_url)
    return [known[n] if n in known else parse_extra(n, page_url) for n in names]


def parse_extra(given, page_url):
    """NAME=COMMAND, the command split as a shell would, with {page} for the page's URL."""
    name, _, command = given.partition("=")
    if not name or not command:
        raise ValueError(f"expected NAME=COMMAND, got {given!r}")
    return Program(name, [a.replace("{page}", page_url) for a in shlex.split(command)])


def offline_prefix():
    """Runs a program in a network namespace of its own, with no interface: every remote load
    fails at once, the same way for every program. This machine's name server otherwise stalls
    about one lookup in thirty for 5 s, which would land at random on one program's run. As root
    the namespace is made directly; as a user, inside a user namespace that maps the user to
    itself (so that the program still runs as that user). Where neither can be made, programs
    see the machine's network (and the note says so)."""
    if not shutil.which("unshare"):
        return []
    prefix = ["unshare", "--net"] if os.geteuid() == 0 else [
        "unshare", "--user", "--map-current-user", "--net"]
    try:
        made = subprocess.run(prefix + ["true"], capture_output=True, timeout=10).returncode == 0
    except (OSError, subprocess.SubprocessError):
        made = False
    return prefix if made else []


def scratch_dir():
    return tempfile.mkdtemp(prefix="numora-bench-")
