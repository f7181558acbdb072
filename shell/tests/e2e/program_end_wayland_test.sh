#!/usr/bin/env bash
# The real program on a headless Wayland compositor that goes away under it: GDK ends the
# program with status 1, and no process of the program is left; the records of WebKit's sandbox
# go as far as the shell gets to see the connection lost first.
#   program_end_wayland_test.sh PATH-TO-NUMORA
set -u
numora=$1
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# Only for the window tests' helpers: no X server is started.
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
log=$(mktemp)
capture=$(mktemp --suffix=.png)
start_wayland_session || exit 1
trap 'stop_wayland_session; rm -f "$log" "$capture"' EXIT
# The session's own runtime folder: the records are made there.
runtime=$XDG_RUNTIME_DIR
started_ms=$(date +%s%3N)
start_program "$log" "$numora" || exit 1
# A generous bound for a busy machine; a capture is slower to take than an X window to find.
wait_for_window_capture "$capture" 650 720 || exit 1
ms=$(($(date +%s%3N) - started_ms))
echo "# the window after $ms ms"
check "the window within 30 s of the start" yes "$( ((ms <= 30000)) && echo yes || echo no)"
check_sandbox "$PROGRAM_PID" "$log"

program=$PROGRAM_PID
records() { find "$runtime/.flatpak" -mindepth 1 -maxdepth 1 -name "webkit-$program-*" 2>/dev/null; }
while_running=$(records | xargs -r -n1 basename | sort | xargs)
if [[ $(sandbox_state "$program" "$log") == on ]]; then
  check "the sandbox keeps records while the program runs" yes "$([[ -n $while_running ]] && echo yes || echo no)"
fi
echo "# records while running: ${while_running:-none (they only appear with the sandbox on)}"
pids=$(descendants "$program")

kill "$WESTON_PID"
wait "$WESTON_PID" 2>/dev/null
WESTON_PID=
for _ in $(seq 300); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && echo "# the program had not ended 30 s after the compositor"
end_program
check "the exit status" 1 "$EXIT_STATUS"
check "no process of the program is left" "" "$(processes_left "$pids")"
# GDK may find the connection dead in the middle of a turn of its loop and end the process
# there, before the shell can look (seen with GTK 4.18, where the records stay); what stays is
# said, not failed. On X11 every lost connection is caught, and program_end_test.sh holds to it.
left=$(records | xargs -r -n1 basename | sort | xargs)
echo "# records left after the compositor went away: ${left:-none}"
exit $FAILED
