#!/usr/bin/env bash
# Orca reading the real window, as a blind user hears it: what Orca speaks (from its debug file)
# while the page's Tab stops are walked, a letter calculation is typed and its two results are
# reached, once with Orca started before the window and once with Orca started after it.
#   orca_test.sh PATH-TO-NUMORA
# Everything runs in a session of its own: a private X server and session bus (xvfb_session.sh,
# with dbus-run-session inside, so that at-spi2-core starts the accessibility bus on demand), a
# private runtime folder and home, and the audio server Orca's speech needs. orca_walk.py drives
# the steps and makes the checks. Exit status 0 when every check passes, 1 when one fails, 77
# (skipped) when Orca is not installed.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [[ ${1:-} != --in-session ]]; then
  if (($# != 1)); then
    echo "usage: orca_test.sh PATH-TO-NUMORA" >&2
    exit 2
  fi
  if ! command -v orca >/dev/null; then
    echo "# SKIPPED: Orca is not installed (scripts/install-deps orca)"
    exit 77
  fi
  numora=$(realpath "$1")
  exec bash "$here/xvfb_session.sh" env -u NO_AT_BRIDGE -u GTK_A11Y -u AT_SPI_BUS_ADDRESS \
    dbus-run-session -- bash "$here/orca_test.sh" --in-session "$numora"
fi
numora=$2

# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"

# Every process this session starts carries this mark, whatever parent it is left to: the speech
# server Orca spawns leaves it, and is found (and ended) by it.
mark=NUMORA_ORCA_SESSION=$$
export "${mark?}"

# A runtime folder and a home of the session's own: the audio server's sockets, Orca's and the
# speech server's settings (its defaults, asking nothing) and the desktop settings they write
# stay here and go with it.
session_dir=$(mktemp -d)
chmod 0700 "$session_dir"
export XDG_RUNTIME_DIR=$session_dir/runtime HOME=$session_dir/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
chmod 0700 "$XDG_RUNTIME_DIR"

audio_pids=()
# shellcheck disable=SC2317,SC2329  # called on exit
end_session() {
  local left
  stop_within 10 "${audio_pids[@]}"
  # What Orca or the audio server left behind (the speech server, a D-Bus service), by its mark.
  mapfile -t left < <(marked_processes "$mark" | grep -v -x -e "$$" -e "$BASHPID")
  stop_within 10 "${left[@]}"
  rm -rf "$session_dir"
}
trap end_session EXIT

# Orca will not speak without an audio server: PipeWire, its session manager and its PulseAudio
# side, which the speech server's output goes to. There is no sound card: PipeWire's null sink
# takes the sound.
for server in pipewire wireplumber pipewire-pulse; do
  "$server" >"$session_dir/$server.log" 2>&1 &
  audio_pids+=($!)
done
for _ in $(seq 100); do  # a safety net for a busy machine, not a timing
  [[ -S $XDG_RUNTIME_DIR/pulse/native ]] && break
  sleep 0.1
done
if [[ ! -S $XDG_RUNTIME_DIR/pulse/native ]]; then
  echo "not ok - the audio server did not start within 10 s"
  tail -n 5 "$session_dir"/*.log
  exit 1
fi
echo "# audio server: pipewire, wireplumber and pipewire-pulse in $XDG_RUNTIME_DIR"
echo "# $(orca --version 2>/dev/null)"

ORCA_MARK=$mark /usr/bin/python3 "$here/orca_walk.py" "$numora" "$session_dir"
exit $?
