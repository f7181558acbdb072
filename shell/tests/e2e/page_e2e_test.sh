#!/usr/bin/env bash
# Runs the page's end-to-end program once under a private X server, no window manager, and keeps
# its JSON report for the tests' own entries.
#   page_e2e_test.sh PATH-TO-PAGE_E2E PATH-OF-THE-REPORT
set -u
program=$1
report=$2
rm -f "$report"
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
start_x_session
status=0
"$program" --gtest_output="json:$report" || status=$?
# Status 1 is a failing test: its own entry reports it. Any other status, or no report, means
# the run itself did not finish.
if [[ -s $report ]] && ((status == 0 || status == 1)); then
  exit 0
fi
echo "the run ended with status $status and ${report} $([[ -s $report ]] && echo written || echo missing)" >&2
exit 1
