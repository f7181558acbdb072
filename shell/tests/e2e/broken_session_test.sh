#!/usr/bin/env bash
# The real program in sessions that are broken in ways a desktop leaves them: base directories
# that are not folders, long paths for the runtime and temporary folders, low resource limits.
# Each start either shows the whole page, stays up and closes with status 0, leaving nothing of
# its own behind, or says in one line why it cannot start and ends with status 1; never a crash.
#   broken_session_test.sh PATH-TO-NUMORA
set -u
numora=$1
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0
work=$(mktemp -d)
start_x_session --wm || exit 1
trap 'stop_x_session; rm -rf "$work"' EXIT

# Folders whose paths leave a socket in them too little room (Unix socket paths end at 107
# bytes): a temporary folder of 60 bytes, and a runtime folder of this user's own of 90.
long_tmp=$work/$(printf 't%.0s' $(seq $((60 - ${#work} - 1))))
long_runtime=$work/$(printf 'r%.0s' $(seq $((90 - ${#work} - 1))))
mkdir -p "$long_tmp" "$long_runtime"
chmod 700 "$long_runtime"
export long_tmp long_runtime

# start NAME PRELUDE: the program started by bash after PRELUDE, its output in NAME.log. Sets
# APP_PID.
start() {
  # shellcheck disable=SC2016  # expanded by the inner shell
  bash -c "$2"$'\n''exec "$0"' "$numora" >"$work/$1.log" 2>&1 &
  APP_PID=$!
}

# The page is drawn and stays up two seconds more; closing the window ends it with status 0.
expect_page() {  # expect_page NAME
  local id
  if wait_for_window Numora && id=$(window_ids Numora | head -n1) && wait_for_ink "$id"; then
    check "$1: the page is drawn" yes yes
  else
    check "$1: the page is drawn" yes no
  fi
  sleep 2
  check "$1: it still runs two seconds later" yes "$(kill -0 "$APP_PID" 2>/dev/null && echo yes || echo no)"
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
  check "$1: closing ends it with status 0" 0 "$EXIT_STATUS"
}

# One line saying why, then status 1.
expect_refusal() {  # expect_refusal NAME LINE
  wait_for_exit "$APP_PID"
  check "$1: the status" 1 "$EXIT_STATUS"
  check "$1: says why" "Numora: error while running application: $2" "$(grep '^Numora: ' "$work/$1.log")"
}

while IFS='|' read -r name prelude expected; do
  start "$name" "$prelude"
  pid=$APP_PID
  if [[ $expected == page ]]; then
    expect_page "$name"
  else
    expect_refusal "$name" "$expected"
  fi
  check "$name: nothing is left in the temporary folders" "" \
    "$(ls -A "$long_tmp"; find /tmp -maxdepth 1 -name "numora-runtime-$pid-*")"
  if grep -q -i -E 'sandboxing will be disabled|bwrap:' "$work/$name.log"; then
    grep -i -E 'sandboxing will be disabled|bwrap:' "$work/$name.log" | sed 's/^/# /'
  fi
done <<'CASES'
config-is-a-file|export XDG_CONFIG_HOME=/dev/null|page
cache-is-a-file|export XDG_CACHE_HOME=/dev/null|page
data-is-a-file|export XDG_DATA_HOME=/dev/null|page
state-is-a-file|export XDG_STATE_HOME=/dev/null|page
cache-is-relative|export XDG_CACHE_HOME=relative/cache|page
long-temporary-folder|unset XDG_RUNTIME_DIR; export TMPDIR=$long_tmp|page
long-runtime-folder|export XDG_RUNTIME_DIR=$long_runtime TMPDIR=$long_tmp|page
few-open-files|ulimit -S -n 20|page
few-open-files-at-most|ulimit -n 20|the limit on open files (ulimit -n) is 20, below the 64 it needs
little-address-space|ulimit -S -v 2097152|the limit on address space (ulimit -v) is 2048 MiB, below the 8192 MiB its web engine reserves
CASES
check "the long runtime folder is left as it was" "" "$(ls -A "$long_runtime")"
exit $FAILED
