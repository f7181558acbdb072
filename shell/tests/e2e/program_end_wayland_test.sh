#!/usr/bin/env bash
# The real program on a headless Wayland compositor that goes away under it: GDK ends the
# program with status 1, and no process of the program is left; the records of WebKit's sandbox
# go at the next start, on a new compositor, and nothing else with them.
#   program_end_wayland_test.sh PATH-TO-NUMORA
set -u
numora=$1
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# Only for the window tests' helpers: no X server is started.
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=ended_records.sh
source "$here/ended_records.sh"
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
left=$(records | xargs -r -n1 basename | sort | xargs)
echo "# records left after the compositor went away: ${left:-none}"

# The next start, in the same runtime folder, on a compositor of its own.
name="the next start"
plant_beside_ended_records "$runtime/.flatpak" "$program"
kept=$(without_records_of "$runtime/.flatpak" "$program")
WAYLAND_RUNTIME=  # the first session's folder stays for the next start; removed on exit
stop_wayland_session
start_wayland_session || exit 1
trap 'stop_wayland_session; rm -rf "$runtime" "$log" "$capture"' EXIT
ln -sfn "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" "$runtime/$WAYLAND_DISPLAY"
use_wayland_display "$runtime" "$WAYLAND_DISPLAY"
start_program "$log" "$numora" || exit 1
wait_for_window_capture "$capture" 650 720 || exit 1
next=$PROGRAM_PID
end_program
check "$name: the exit status" 0 "$EXIT_STATUS"
expect_ended_records_gone "$name" "$runtime/.flatpak" "$program" "$kept"
check "$name: no record of its own is left" "" \
  "$(find "$runtime/.flatpak" -mindepth 1 -maxdepth 1 -name "webkit-$next-*")"
exit $FAILED
