#!/usr/bin/env bash
# Runs the window description program once under a private X server with openbox, which places
# each new window in the top left corner of the free area (its own default centres it there, as a
# window that asks to be centred is), and keeps its JSON report for the tests' own entries.
#   window_description_test.sh PATH-TO-WINDOW_DESCRIPTION_E2E PATH-OF-THE-REPORT
set -u
program=$1
report=$2
rm -f "$report"
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
# No screen reader in this run: the toolkits need not look for one.
export NO_AT_BRIDGE=1 GTK_A11Y=none
start_x_session || exit 1
config=$(mktemp)
cat >"$config" <<'XML'
<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <placement><policy>Smart</policy><center>no</center></placement>
</openbox_config>
XML
openbox --config-file "$config" >/dev/null 2>&1 &
WM_PID=$!
# The bound is a safety net for a busy machine, not a timing.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
status=0
"$program" --gtest_output="json:$report" || status=$?
rm -f "$config"
# Status 1 is a failing test: its own entry reports it. Any other status, or no report, means
# the run itself did not finish.
if [[ -s $report ]] && ((status == 0 || status == 1)); then
  exit 0
fi
echo "the run ended with status $status and ${report} $([[ -s $report ]] && echo written || echo missing)" >&2
exit 1
