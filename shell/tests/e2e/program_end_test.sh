#!/usr/bin/env bash
# The program ended the ways a desktop ends it: SIGTERM (logging out, shutting down), SIGHUP (its
# terminal closed), SIGINT (Ctrl+C), Quit, and an X server that goes away. Each time
# it ends with the status a desktop expects and leaves no process, nor a record of WebKit's
# sandbox but after a lost display, whose records go at the next start. A `.flatpak` that is a
# link, from the start or swapped in while the program runs, leads the removal nowhere: what is
# behind the link stays whole.
#   program_end_test.sh PATH-TO-NUMORA PATH-TO-SESSION-FAULTS-SHIM
set -u
numora=$1
shim=$2
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=ended_records.sh
source "$(dirname "$0")/ended_records.sh"
FAILED=0
work=$(mktemp -d)
mkdir "$work/tmp"  # the program's temporary folder, where a runtime folder of its own would go
runs=0
# A window manager, so that the window can be closed as a user closes it.
start_x_session --wm || exit 1
trap 'stop_x_session; rm -rf "$work"' EXIT

# Starts the program with a runtime folder of its own (RUNTIME) and the three signals at their
# default action, whatever this script inherited; SIGNALS adds env options, PRELUDE runs first
# in the program's own process ($$ is its pid). Sets APP_PID (and PROGRAM, which stays), LOG
# and STARTED_MS.
launch() {  # launch RUNTIME [SIGNALS [PRELUDE]]
  local runtime=$1 signals=${2:---default-signal=HUP,INT,TERM} prelude=${3:-:}
  LOG=$work/log.$((++runs))
  STARTED_MS=$(date +%s%3N)
  # shellcheck disable=SC2016  # expanded by the inner shell
  XDG_RUNTIME_DIR=$runtime TMPDIR=$work/tmp env "$signals" bash -c "$prelude"$'\n''exec "$0"' \
    "$numora" >"$LOG" 2>&1 &
  APP_PID=$!
  PROGRAM=$APP_PID
}

new_runtime() {
  local runtime
  runtime=$(mktemp -d "$work/runtime.XXXX")
  chmod 700 "$runtime"
  echo "$runtime"
}

# Waits for the window and its page, checks the time from the start to the window (a generous
# bound for a busy machine) and says which sandbox path ran.
wait_for_page() {  # wait_for_page CASE
  wait_for_window Numora || return 1
  local ms=$(($(date +%s%3N) - STARTED_MS)) id
  echo "# $1: the window after $ms ms"
  check "$1: the window within 20 s of the start" yes "$( ((ms <= 20000)) && echo yes || echo no)"
  id=$(window_ids Numora | head -n1)
  wait_for_ink "$id" || return 1
  check_sandbox "$APP_PID" "$LOG"
}

sandbox_on() { [[ $(sandbox_state "$APP_PID" "$LOG") == on ]]; }

close_window() { wmctrl -c Numora; }

# The program's records in FOLDER, one a line.
records_in() { find "$1" -mindepth 1 -maxdepth 1 -name "webkit-$PROGRAM-*" 2>/dev/null | sort; }

# Waits (at most 30 s) for the program to end and checks its status; then (at most 15 s) for
# PIDS, the processes it had started, to end too.
expect_end() {  # expect_end CASE STATUS PIDS
  local deadline=$((SECONDS + 30)) status
  while kill -0 "$APP_PID" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  if kill -0 "$APP_PID" 2>/dev/null; then
    echo "# $1: the program had not ended within 30 s; killed"
    kill -KILL "$APP_PID"
  fi
  wait "$APP_PID"
  status=$?
  APP_PID=
  check "$1: the exit status" "$2" "$status"
  check "$1: no process of the program is left" "" "$(processes_left "$3")"
}

# The records of the program's web processes while it runs (only with the sandbox on), and none
# once it has ended, nor an empty `.flatpak`.
expect_records_gone() {  # expect_records_gone CASE RUNTIME RECORDS-WHILE-RUNNING
  if [[ -n $3 ]]; then
    echo "# $1: records while running: $(echo "$3" | xargs -n1 basename | xargs)"
  else
    echo "# $1: no records while running (they only appear with the sandbox on)"
  fi
  check "$1: no record of the program is left" "" "$(records_in "$2/.flatpak")"
  check "$1: the emptied .flatpak is gone" no "$([[ -e $2/.flatpak ]] && echo yes || echo no)"
}

# Starts the program in a runtime folder of its own and waits for its page; sets runtime, records
# (the sandbox's, while it runs) and pids (the program's processes).
start_noting_records() {  # start_noting_records NAME
  runtime=$(new_runtime)
  launch "$runtime"
  wait_for_page "$1" || exit 1
  records=$(records_in "$runtime/.flatpak")
  sandbox_on && check "$1: the sandbox keeps records while the program runs" yes \
    "$([[ -n $records ]] && echo yes || echo no)"
  pids=$(descendants "$APP_PID")
}

for signal in TERM HUP INT; do
  name="SIG$signal"
  start_noting_records "$name"
  kill -"$signal" "$APP_PID"
  expect_end "$name" 0 "$pids"
  expect_records_gone "$name" "$runtime" "$records"
done

# Quit (Ctrl+Q) ends it the same way.
name="Ctrl+Q"
start_noting_records "$name"
xdotool windowfocus --sync "$(window_ids Numora | head -n1)"
xdotool key --clearmodifiers ctrl+q
expect_end "$name" 0 "$pids"
expect_records_gone "$name" "$runtime" "$records"

# SIGTERM while the program starts, before its window: status 0 all the same, and nothing of it
# is left, the runtime folder of its own that a missing one brings included. (A signal before
# main, while the libraries load, still ends it at the default action: nothing is made by then.)
for delay in 0.15 0.3 0.5; do
  name="SIGTERM $delay s after the start"
  launch "$work/missing"
  sleep "$delay"
  kill -TERM "$APP_PID"
  expect_end "$name" 0 ""
  check "$name: the missing runtime folder is not made" no \
    "$([[ -e $work/missing ]] && echo yes || echo no)"
  check "$name: nothing is left in the temporary folder" "" "$(ls -A "$work/tmp")"
done

# A signal at any moment from the first line of main on, each sent from inside the program that
# many milliseconds after its libraries are loaded (the shim, preloaded): the same.
for fault in TERM:5 HUP:25 INT:50 TERM:80 TERM:120; do
  name="SIG${fault%%:*} ${fault#*:} ms after the libraries are loaded"
  launch "$work/missing" --default-signal=HUP,INT,TERM \
    "export LD_PRELOAD='$shim' NUMORA_FAULT_SIGNAL=$fault"
  expect_end "$name" 0 ""
  check "$name: the missing runtime folder is not made" no \
    "$([[ -e $work/missing ]] && echo yes || echo no)"
  check "$name: nothing is left in the temporary folder" "" "$(ls -A "$work/tmp")"
done

# nohup's promise holds: a SIGHUP ignored at the start stays ignored.
name="SIGHUP ignored at the start"
runtime=$(new_runtime)
launch "$runtime" --ignore-signal=HUP
wait_for_page "$name" || exit 1
records=$(records_in "$runtime/.flatpak")
pids=$(descendants "$APP_PID")
kill -HUP "$APP_PID"
sleep 1
check "$name: the program still runs a second after SIGHUP" yes \
  "$(kill -0 "$APP_PID" 2>/dev/null && window_ids Numora | grep -q . && echo yes || echo no)"
kill -TERM "$APP_PID"
expect_end "$name" 0 "$pids"
expect_records_gone "$name" "$runtime" "$records"

# Closes the window and checks that nothing behind the link `.flatpak` (to DECOY) was touched.
close_beside_link() {  # close_beside_link NAME RUNTIME DECOY
  local name=$1 runtime=$2 decoy=$3 before pids
  before=$(listing "$decoy")
  echo "# $name: behind the link: $(cd "$decoy" && find . -mindepth 1 | sort | xargs)"
  pids=$(descendants "$APP_PID")
  close_window
  expect_end "$name" 0 "$pids"
  check "$name: everything behind the link is still there" "$before" "$(listing "$decoy")"
  check "$name: the link is still there" "$decoy" "$(readlink "$runtime/.flatpak")"
}

# The links end the program the usual way, by closing its window: the way that has always
# removed the records.
# A `.flatpak` that is a link from the start: WebKit's sandbox writes its records through it,
# beside a record of this pid made before the program started and a file of someone else's.
name="a .flatpak that is a link"
runtime=$(new_runtime)
decoy=$work/decoy
mkdir "$decoy"
echo precious >"$decoy/other"
ln -s "$decoy" "$runtime/.flatpak"
launch "$runtime" --default-signal=HUP,INT,TERM \
  "mkdir \"$decoy/webkit-\$\$-1\" && echo precious >\"$decoy/webkit-\$\$-1/precious\""
wait_for_page "$name" || exit 1
close_beside_link "$name" "$runtime" "$decoy"

# `.flatpak` swapped for a link while the program runs, to a folder holding a record of its pid.
name="a .flatpak swapped for a link"
runtime=$(new_runtime)
launch "$runtime"
wait_for_page "$name" || exit 1
decoy=$work/swapped
mkdir -p "$decoy/webkit-$APP_PID-4"
echo precious >"$decoy/webkit-$APP_PID-4/precious"
mv "$runtime/.flatpak" "$runtime/moved" 2>/dev/null
ln -s "$decoy" "$runtime/.flatpak"
close_beside_link "$name" "$runtime" "$decoy"

# Last, since it ends the session's X server: GDK ends the program with status 1 at once, and
# what it leaves goes at the next start, which removes the records of every program that no
# longer runs and nothing else.
name="a lost display"
start_noting_records "$name"
lost=$PROGRAM
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=
expect_end "$name" 1 "$pids"
echo "# $name: records left: $(records_in "$runtime/.flatpak" | xargs -r -n1 basename | xargs)"
name="the next start after a lost display"
plant_beside_ended_records "$runtime/.flatpak" "$lost"
kept=$(without_records_of "$runtime/.flatpak" "$lost")
stop_x_session
start_x_session --wm || exit 1
trap 'stop_x_session; rm -rf "$work"' EXIT
launch "$runtime"
wait_for_page "$name" || exit 1
pids=$(descendants "$APP_PID")
close_window
expect_end "$name" 0 "$pids"
expect_ended_records_gone "$name" "$runtime/.flatpak" "$lost" "$kept"
check "$name: no record of the program is left" "" "$(records_in "$runtime/.flatpak")"

# The same without a runtime folder of the session's: the folder of the program's own, left by
# the lost display, goes at the next start, and nothing else in the temporary folder.
name="a lost display without a runtime folder"
echo precious >"$work/tmp/other"
mkdir "$work/tmp/numora-runtime-$$-abcdef"  # of a program that runs: this shell
launch "$work/missing"
wait_for_page "$name" || exit 1
pids=$(descendants "$APP_PID")
own=$(cd "$work/tmp" && ls -d "numora-runtime-$APP_PID-"* 2>/dev/null)
check "$name: a folder of the program's own while it runs" yes "$([[ -n $own ]] && echo yes || echo no)"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=
expect_end "$name" 1 "$pids"
lost=$PROGRAM
name="the next start after a lost display without a runtime folder"
stop_x_session
start_x_session --wm || exit 1
trap 'stop_x_session; rm -rf "$work"' EXIT
launch "$work/missing"
wait_for_page "$name" || exit 1
if kill -0 "$lost" 2>/dev/null; then
  echo "# $name: pid $lost runs again, another process's now: its folder rightly stays"
else
  check "$name: the lost program's folder is gone" "" "$(cd "$work/tmp" && ls -d "numora-runtime-$lost-"* 2>/dev/null)"
fi
pids=$(descendants "$APP_PID")
close_window
expect_end "$name" 0 "$pids"
check "$name: all else in the temporary folder is still there" "numora-runtime-$$-abcdef other" \
  "$(find "$work/tmp" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | xargs)"
exit $FAILED
