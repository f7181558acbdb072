#!/usr/bin/env bash
# A private headless Wayland compositor (weston, drawing on the CPU, on a screen of SCREEN_SIZE,
# WIDTHxHEIGHT, 1280x1024 unless set), ended on exit. Like GNOME, weston leaves the title bar to
# the program (client-side decorations). It has no keyboard or pointer, so only tests without
# synthetic input run here. The Wayland session of the window tests.
#
# Sourced: provides start_wayland_session, stop_wayland_session, start_program, end_program
# (sets EXIT_STATUS), capture_screen, window_capture and wait_for_window_capture.
# Run: wayland_session.sh COMMAND... runs COMMAND in a session of its own, with WAYLAND_DISPLAY
# set and DISPLAY unset, and exits with its status.

# shellcheck source-path=SCRIPTDIR source=stop_within.sh
source "$(dirname "${BASH_SOURCE[0]}")/stop_within.sh"

start_wayland_session() {
  # A runtime directory of its own (mktemp makes it 0700, as Wayland wants), so that neither the
  # socket nor weston's lock meets another session's.
  WAYLAND_RUNTIME=$(mktemp -d)
  local socket="numora-test-$$" config="$WAYLAND_RUNTIME/weston.ini"
  local screen=${SCREEN_SIZE:-1280x1024}
  # A black desktop without a panel: a capture of the screen is the window on black.
  printf '%s\n' '[core]' 'idle-time=0' '[shell]' 'background-color=0xff000000' \
    'panel-position=none' 'locking=false' >"$config"
  # --use-pixman: the headless backend draws nothing without a renderer. --debug: the capture
  # protocol weston-screenshooter needs.
  XDG_RUNTIME_DIR=$WAYLAND_RUNTIME weston --config="$config" --backend=headless-backend.so \
    --use-pixman --width="${screen%x*}" --height="${screen#*x}" --socket="$socket" --debug \
    --log="$WAYLAND_RUNTIME/weston.log" >/dev/null 2>&1 &
  WESTON_PID=$!
  trap stop_wayland_session EXIT
  # A bound for a busy machine, not a timing.
  for _ in $(seq 100); do
    [[ -S $WAYLAND_RUNTIME/$socket ]] && break
    kill -0 "$WESTON_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -S $WAYLAND_RUNTIME/$socket ]]; then
    echo "weston did not open its socket $socket within 10 s; its log:" >&2
    cat "$WAYLAND_RUNTIME/weston.log" >&2 2>/dev/null
    return 1
  fi
  use_wayland_display "$WAYLAND_RUNTIME" "$socket"
}

# What the programs started from here use: the compositor at SOCKET in RUNTIME, and nothing else.
use_wayland_display() {  # use_wayland_display RUNTIME SOCKET
  export XDG_RUNTIME_DIR=$1 WAYLAND_DISPLAY=$2
  # Nothing else to fall back to: GTK really uses Wayland.
  unset DISPLAY GDK_BACKEND
  # Each program gets a bus of its own (dbus-run-session); none reaches the caller's.
  unset DBUS_SESSION_BUS_ADDRESS
}

# Ends the program, its bus, the compositor (PID) and whatever else this shell left running,
# within 30 s, and removes the compositor's RUNTIME folder.
stop_compositor_session() {  # stop_compositor_session PID RUNTIME
  [[ -n ${PROGRAM_PID:-} ]] && stop_within 10 "$PROGRAM_PID"
  # The bus runner ends its bus and itself once the program has ended.
  if [[ -n ${BUS_RUN_PID:-} ]] && ! gone_within 10 "$BUS_RUN_PID"; then
    echo "the program's bus did not end within 10 s of the program" >&2
  fi
  # The compositor's own clients (weston's shell and keyboard) end with it.
  local running
  mapfile -t running < <(jobs -p)
  stop_within 10 "$1" "${running[@]}"
  wait 2>/dev/null
  [[ -n $2 ]] && rm -rf "$2"
}

stop_wayland_session() { stop_compositor_session "${WESTON_PID:-}" "${WAYLAND_RUNTIME:-}"; }

# Starts COMMAND... in the background on a session bus of its own, its output in LOG. Sets
# PROGRAM_PID to COMMAND's own process and BUS_RUN_PID to its dbus-run-session, which ends the
# bus once COMMAND has ended.
start_program() {  # LOG COMMAND...
  local log=$1 pid_file
  shift
  pid_file=$(mktemp)
  # shellcheck disable=SC2016  # expanded by the inner shell
  dbus-run-session -- bash -c 'echo $$ >"$0"; exec "$@"' "$pid_file" "$@" >"$log" 2>&1 &
  BUS_RUN_PID=$!
  for _ in $(seq 100); do
    [[ -s $pid_file ]] && break
    sleep 0.1
  done
  PROGRAM_PID=$(cat "$pid_file")
  rm -f "$pid_file"
  if [[ -z $PROGRAM_PID ]]; then
    echo "$1 did not start within 10 s" >&2
    return 1
  fi
}

# Ends the program start_program started, if it still runs, and waits (at most 30 s) for its bus
# to end with it; past that, ends both within 10 s more. Sets EXIT_STATUS to the program's status.
end_program() {
  [[ -n ${PROGRAM_PID:-} ]] && kill "$PROGRAM_PID" 2>/dev/null
  if ! gone_within 30 "$BUS_RUN_PID"; then
    echo "the program's bus did not end within 30 s" >&2
    [[ -n ${PROGRAM_PID:-} ]] && stop_within 5 "$PROGRAM_PID"
    gone_within 5 "$BUS_RUN_PID" || stop_within 5 "$BUS_RUN_PID"
  fi
  wait "$BUS_RUN_PID"
  # shellcheck disable=SC2034  # read by the scripts that source this file
  EXIT_STATUS=$?
  PROGRAM_PID=
}

# The whole screen as a PNG in FILE.
capture_screen() {
  local dir shot
  dir=$(mktemp -d)
  # weston-screenshooter writes wayland-screenshot-DATE.png where it runs.
  (cd "$dir" && timeout 20 weston-screenshooter >/dev/null 2>&1)
  shot=$(find "$dir" -name '*.png' | head -n1)
  if [[ -n $shot ]]; then
    mv "$shot" "$1"
  else
    echo "weston-screenshooter made no capture within 20 s" >&2
  fi
  rm -rf "$dir"
  [[ -s $1 ]]
}

# The window alone, as a PNG in FILE: the screen without the black desktop (and the window's
# shadow) around it. Holds one window at a time.
window_capture() {
  capture_screen "$1" && convert "$1" -fuzz 8% -trim +repage "$1" 2>/dev/null
}

# WIDTH HEIGHT of an image.
image_size() { identify -format '%w %h' "$1" 2>/dev/null; }

# Waits until a window at least WIDTH x HEIGHT is on screen, captured in FILE.
wait_for_window_capture() {  # FILE WIDTH HEIGHT
  local width height deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    if window_capture "$1"; then
      read -r width height < <(image_size "$1")
      ((${width:-0} >= $2 && ${height:-0} >= $3)) && return 0
    fi
    sleep 0.5
  done
  echo "no window of at least $2x$3 appeared within a minute" >&2
  return 1
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -u
  start_wayland_session || exit 1
  "$@"
  exit $?
fi
