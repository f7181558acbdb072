#!/usr/bin/env bash
# A private X server (a display number Xvfb picks itself), optionally with a small window
# manager, ended on exit. The one X session of the window tests, the packaging test, the
# screenshot tool and the benchmarks.
#
# Sourced: provides start_x_session [--wm], stop_x_session, window_ids, wait_for_window,
# wait_for_ink, settled, wait_for_exit (sets EXIT_STATUS) and check (sets FAILED).
# Run: xvfb_session.sh [--wm] COMMAND... runs COMMAND in a session of its own, with DISPLAY set,
# and exits with its status.

start_x_session() {
  local fd_file display
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fd_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  trap stop_x_session EXIT
  for _ in $(seq 100); do [[ -s $fd_file ]] && break; sleep 0.1; done
  display=$(head -n1 "$fd_file")
  rm -f "$fd_file"
  if [[ -z $display ]]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  # One instance per session bus: without a bus of its own, each test's program runs alone.
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/numora-test-bus
  if [[ ${1:-} == --wm ]]; then
    openbox >/dev/null 2>&1 &
    WM_PID=$!
    sleep 0.5
  fi
}

stop_x_session() {
  [[ -n ${APP_PID:-} ]] && kill "$APP_PID" 2>/dev/null
  [[ -n ${WM_PID:-} ]] && kill "$WM_PID" 2>/dev/null
  [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null
  wait 2>/dev/null
}

# The ids of the visible top-level windows called exactly NAME.
window_ids() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }

# The bounds below are safety nets for a busy machine, not timings.
wait_for_window() {
  for _ in $(seq 600); do
    window_ids "$1" | grep -q . && return 0
    sleep 0.1
  done
  echo "no window named $1 appeared" >&2
  return 1
}

# Share of dark pixels in a capture of window ID: above 0 once the page's text is drawn.
page_ink() {
  import -window "$1" png:- 2>/dev/null |
    convert png:- -colorspace Gray -threshold 50% -negate -format '%[fx:mean]' info:
}

wait_for_ink() {
  for _ in $(seq 600); do
    awk -v v="$(page_ink "$1")" 'BEGIN { exit !(v > 0.001) }' && return 0
    sleep 0.1
  done
  echo "window $1 never showed the page" >&2
  return 1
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

# Waits for PID, a child of this shell, to end (at most about 30 s); sets EXIT_STATUS.
wait_for_exit() {
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$1" 2>/dev/null && kill "$1"
  wait "$1"
  # shellcheck disable=SC2034  # read by the scripts that source this file
  EXIT_STATUS=$?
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
