#!/usr/bin/env bash
# A private X server (a display number Xvfb picks itself; a screen of SCREEN_SIZE, WIDTHxHEIGHT,
# 1280x1024 unless set) and a private session bus, optionally with a small window manager, ended
# on exit. The one X session of the window tests, the packaging test, the screenshot tool and the
# benchmarks.
#
# Sourced: provides start_x_session [--wm], stop_x_session, window_ids, wait_for_window,
# wait_for_ink, blank_bands, letter_results, differing_pixels, settled, wait_for_exit (sets EXIT_STATUS), descendants, processes_left,
# marked_processes, sandbox_state, check_sandbox and check (sets FAILED).
# Run: xvfb_session.sh [--wm] COMMAND... runs COMMAND in a session of its own, with DISPLAY set,
# and exits with its status.

# shellcheck source-path=SCRIPTDIR source=stop_within.sh
source "$(dirname "${BASH_SOURCE[0]}")/stop_within.sh"

start_x_session() {
  local fd_file display
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE:-1280x1024}x24" -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap stop_x_session EXIT
  for _ in $(seq 100); do [[ -s $fd_file ]] && break; sleep 0.1; done
  display=$(head -n1 "$fd_file")
  rm -f "$fd_file"
  if [[ -z $display ]]; then
    echo "Xvfb did not start within 10 s" >&2
    return 1
  fi
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  start_session_bus || return 1
  if [[ ${1:-} == --wm ]]; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 0.5
  fi
}

# A real bus of the session's own: one instance never reaches across tests, and WebKit's sandbox
# has a real socket to hand its web process (it aborts the program on a bus path that is gone).
# It starts no services on demand, so that nothing outlives the session.
start_session_bus() {
  local config address_file address
  BUS_DIR=$(mktemp -d)
  config=$BUS_DIR/bus.conf
  cat >"$config" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$BUS_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  address_file=$BUS_DIR/address
  dbus-daemon --config-file="$config" --nofork --nopidfile --print-address=3 3>"$address_file" \
    >/dev/null 2>&1 &
  BUS_PID=$!
  for _ in $(seq 100); do [[ -s $address_file ]] && break; sleep 0.1; done
  address=$(head -n1 "$address_file")
  if [[ -z $address ]]; then
    echo "the session bus did not start within 10 s" >&2
    return 1
  fi
  export DBUS_SESSION_BUS_ADDRESS=$address
}

# Ends the program, the window manager, the bus, the server and whatever else this shell left
# running, within 10 s.
stop_x_session() {
  local running
  mapfile -t running < <(jobs -p)
  stop_within 10 "${APP_PID:-}" "${WM_PID:-}" "${BUS_PID:-}" "${XVFB_PID:-}" "${running[@]}"
  wait 2>/dev/null
  [[ -n ${BUS_DIR:-} ]] && rm -rf "$BUS_DIR"
}

# The ids of the visible top-level windows called exactly NAME.
window_ids() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }

# The bounds below are safety nets for a busy machine, not timings.
wait_for_window() {
  local deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    window_ids "$1" | grep -q . && return 0
    sleep 0.1
  done
  echo "no window named $1 appeared within a minute" >&2
  return 1
}

# A capture of window ID as PNG on standard output. Never of no window: `import -window ""`
# waits for a click; nor longer than a few seconds.
capture_window() {
  if [[ -z ${1:-} ]]; then
    echo "capture_window: no window id" >&2
    return 1
  fi
  timeout 10 import -window "$@" png:- 2>/dev/null
}

# Share of dark pixels in a capture of window ID: above 0 once the page's text is drawn.
page_ink() {
  capture_window "$1" | convert png:- -colorspace Gray -threshold 50% -negate -format '%[fx:mean]' info:
}

wait_for_ink() {
  if [[ -z ${1:-} ]]; then
    echo "wait_for_ink: no window id (no window appeared)" >&2
    return 1
  fi
  local deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    awk -v v="$(page_ink "$1")" 'BEGIN { exit !(v > 0.001) }' && return 0
    sleep 0.1
  done
  echo "window $1 did not show the page within a minute" >&2
  return 1
}

# The page area of a window's capture, its lowest 720 rows (below the title and menu bars), cut
# into bands from top to bottom: each holds some of the page's text or fields, so each shows ink
# once the whole page is drawn. Prints the bands without any.
blank_bands() {  # blank_bands CAPTURE
  local bands=8 band_height=90 band ink blank=""
  for ((band = 0; band < bands; band++)); do
    ink=$(convert "$1" -gravity South -crop 650x720+0+0 +repage -gravity North \
      -crop "650x${band_height}+0+$((band * band_height))" +repage -colorspace Gray \
      -threshold 50% -negate -format '%[fx:mean]' info: 2>/dev/null)
    awk -v v="${ink:-0}" 'BEGIN { exit !(v > 0.001) }' || blank+="$band "
  done
  echo "${blank% }"
}

# The letter calculator's results ("Skaitļi pēc vārda" and "Summa") from a capture of the window,
# as an image in OUT: no caret blinks there.
letter_results() {  # letter_results CAPTURE OUT
  convert "$1" -gravity South -crop 650x720+0+0 +repage -gravity NorthWest \
    -crop 630x60+0+175 +repage "$2" 2>/dev/null
}

# How many pixels of two captures differ by more than 25 %, as a whole number (ImageMagick 7
# prints "368.5 (0.0097)", 6 "368").
differing_pixels() {  # differing_pixels A B
  compare -metric AE -fuzz 25% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'
}

# The key code of the key that gives F10 unshifted, for xdotool: asked for the keysym, xdotool
# picks a key and level of its own, which xkeyboard-config 2.48 makes Alt+F10.
f10_keycode() {
  python3 -c 'import ctypes
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
d = x.XOpenDisplay(None)
print(x.XKeysymToKeycode(ctypes.c_void_p(d), 0xFFC7) or "F10" if d else "F10")'
}

# Every process below PID, children first.
descendants() {
  local pids=$1 children all=""
  while [[ -n $pids ]]; do
    children=$(for p in $pids; do pgrep -P "$p"; done)
    all+=" $children"
    pids=$children
  done
  echo "${all# }"
}

# Waits (at most 15 s) for PIDS to end; prints those still running, with their names.
processes_left() {  # processes_left PIDS
  local deadline=$((SECONDS + 15)) left p
  while :; do
    left=""
    for p in $1; do
      kill -0 "$p" 2>/dev/null && left+=" $p ($(cat "/proc/$p/comm" 2>/dev/null))"
    done
    [[ -z $left ]] || ((SECONDS >= deadline)) && break
    sleep 0.1
  done
  [[ -n $left ]] && echo "still running after 15 s:$left" >&2
  echo "${left# }"
}

# Whether the web processes below PID run confined: "on" when bubblewrap is among PID's
# descendants, else "off" and why, from the program's standard error in LOG.
sandbox_state() {  # sandbox_state PID LOG
  local p
  for p in $1 $(descendants "$1"); do
    if [[ $(cat "/proc/$p/comm" 2>/dev/null) == bwrap ]]; then
      echo "on"
      return
    fi
  done
  local why
  why=$(grep -m1 -i -E 'bubblewrap|sandbox' "$2" 2>/dev/null)
  echo "off (${why:-no bubblewrap around the web process})"
}

# Says which path the run of PID tried: users' desktops confine the web process in bubblewrap.
# Where bubblewrap works, WebKit must have used it, unless WebKit itself said it turned it off;
# NUMORA_SANDBOX=required (a run that knows bubblewrap works around it) takes no excuse.
check_sandbox() {  # check_sandbox PID LOG
  local sandbox
  sandbox=$(sandbox_state "$1" "$2")
  echo "# sandbox: $sandbox"
  if [[ ${NUMORA_SANDBOX:-} == required ]] ||
    { bwrap --ro-bind / / --dev /dev --proc /proc true 2>/dev/null &&
      ! grep -q -i 'sandboxing will be disabled' "$2"; }; then
    check "the web process runs inside bubblewrap" on "$sandbox"
  fi
}

# What COMMAND... prints once two runs of it in a row agree: a busy machine repaints late.
settled() {
  local before after
  before=$("$@")
  for _ in $(seq 50); do
    sleep 0.2
    after=$("$@")
    [[ $after == "$before" ]] && break
    before=$after
  done
  echo "$after"
}

# Waits for PID, a child of this shell, to end (at most 30 s, then it is ended within 5 s more);
# sets EXIT_STATUS.
wait_for_exit() {
  if ! gone_within 30 "$1"; then
    echo "$1 did not end within 30 s" >&2
    stop_within 5 "$1"
  fi
  wait "$1"
  # shellcheck disable=SC2034  # read by the scripts that source this file
  EXIT_STATUS=$?
}

# The processes whose environment holds MARK (NAME=VALUE): the whole tree of a program started
# with that variable, whichever parent they were left to.
marked_processes() {  # marked_processes MARK
  grep -l -s -z -x -F "$1" /proc/[0-9]*/environ | cut -d/ -f3
}

check() {  # check DESCRIPTION EXPECTED ACTUAL
  if [[ $2 == "$3" ]]; then
    echo "ok - $1"
  else
    echo "not ok - $1: expected '$2', got '$3'"
    # shellcheck disable=SC2034  # read by the scripts that source this file
    FAILED=1
  fi
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -u
  session=()
  if [[ ${1:-} == --wm ]]; then
    session=(--wm)
    shift
  fi
  start_x_session "${session[@]}" || exit 1
  "$@"
  exit $?
fi
