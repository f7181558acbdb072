#!/usr/bin/env bash
# One instance per session: a second start presents the running window and ends with status 0.
# Where the session bus cannot be used each start runs on its own, as it always did.
#   one_instance_test.sh PATH-TO-NUMORA
set -u
numora=$1
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0
scratch=$(mktemp -d)
start_x_session --wm
trap 'stop_x_session; rm -rf "$scratch"' EXIT

# Starts a first instance and then a second one; prints "result", how the second ended and how
# many windows there were (the session's own services may print too).
two_starts() {
  "$numora" >/dev/null 2>&1 &
  local first=$!
  wait_for_window Numora || return 1
  timeout 60 "$numora" >/dev/null 2>&1 &
  local second=$!
  for _ in $(seq 100); do
    (($(window_ids Numora | grep -c .) > 1)) && break
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
  done
  local windows
  windows=$(window_ids Numora | grep -c .)
  local second_status=running
  if ! kill -0 "$second" 2>/dev/null; then
    wait "$second"
    second_status=$?
  fi
  echo "result $second_status $windows"
  kill "$second" "$first" 2>/dev/null
  wait "$second" "$first" 2>/dev/null
}

read -r _ status windows < <(dbus-run-session -- bash -c "$(declare -f two_starts window_ids wait_for_window); numora=$(printf %q "$numora"); two_starts" 2>/dev/null | grep '^result ')
check "with a session bus the second start ends with status 0" 0 "$status"
check "with a session bus there is still one window" 1 "$windows"

# A bus that is gone: the program is expected to survive it, on its own.
gone="unix:path=$scratch/gone"
read -r _ status windows < <(DBUS_SESSION_BUS_ADDRESS=$gone two_starts | grep '^result ')
check "without a usable session bus the second start keeps running" running "$status"
check "without a usable session bus each start has its window" 2 "$windows"
exit $FAILED
