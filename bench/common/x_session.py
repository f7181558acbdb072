"""A private X server for the measurements, on a display number it picks itself.

The server is the shell tests' own X session (shell/tests/e2e/xvfb_session.sh), kept open
until close(): its command prints the display and waits for the end of its input.
"""

import os
import subprocess
from pathlib import Path

SESSION = Path(__file__).resolve().parents[2] / "shell" / "tests" / "e2e" / "xvfb_session.sh"


class PrivateX:
    def __init__(self):
        self.server = subprocess.Popen(
            ["bash", str(SESSION), "sh", "-c", 'echo "$DISPLAY"; exec cat >/dev/null'],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.display = self.server.stdout.readline().strip()
        if not self.display:
            self.server.kill()
            raise RuntimeError("Xvfb did not start")

    def run_retrying(self, name, run, attempts=3):
        """run(self), made again on a new display when a run loses its display (the machine is
        shared): up to `attempts` times."""
        for attempt in range(attempts):
            try:
                return run(self)
            except RuntimeError as e:
                gone = "gone" if self.server.poll() is not None else "alive"
                then = "again on a new display" if attempt < attempts - 1 else "giving up"
                print(f"{name}: {e} (X server {gone}); {then}", flush=True)
                self.close()
                self.__init__()
        raise RuntimeError(f"{name}: no run succeeded")

    def env(self, base=None):
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def close(self, limit_s=30):
        self.server.stdin.close()  # the session ends with its command
        try:
            self.server.wait(timeout=limit_s)
        except subprocess.TimeoutExpired:
            print(f"x_session: the X session did not end within {limit_s} s; ending it", flush=True)
            self.server.kill()
            self.server.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
