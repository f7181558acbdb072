#!/usr/bin/env bash
# Runs the page's end-to-end program once under a private X server, no window manager (or, with
# --wayland, on a private headless Wayland compositor), and keeps its JSON report for the tests'
# own entries.
#   page_e2e_test.sh [--wayland] PATH-TO-PAGE_E2E PATH-OF-THE-REPORT
set -u
session=x
if [[ $1 == --wayland ]]; then
  session=wayland
  shift
fi
program=$1
report=$2
rm -f "$report"
if [[ $session == wayland ]]; then
  # shellcheck source-path=SCRIPTDIR source=wayland_session.sh
  source "$(dirname "$0")/wayland_session.sh"
  start_wayland_session || exit 1
  run=(dbus-run-session --)
else
  # shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
  source "$(dirname "$0")/xvfb_session.sh"
  start_x_session
  run=()
fi
status=0
"${run[@]}" "$program" --gtest_output="json:$report" || status=$?
# Status 1 is a failing test: its own entry reports it. Any other status, or no report, means
# the run itself did not finish.
if [[ -s $report ]] && ((status == 0 || status == 1)); then
  exit 0
fi
echo "the run ended with status $status and ${report} $([[ -s $report ]] && echo written || echo missing)" >&2
exit 1
