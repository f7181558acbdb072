#!/usr/bin/env bash
# What the next start of the program must do with the records of WebKit's sandbox that an ended
# program left: remove every one of a program that no longer runs, and nothing else.
#
# Sourced after xvfb_session.sh (for check): provides listing, plant_beside_ended_records and
# expect_ended_records_gone.

# Everything under FOLDER, links listed as links.
listing() { (cd "$1" && find . -printf '%p %y %l\n' | sort); }

# Adds to FOLDER (a `.flatpak`) a record of PID, a program that has ended, in case the sandbox
# was off and made none; and what must stay: a record of a program that runs (this shell), names
# of other forms, and a file of someone else's.
plant_beside_ended_records() {  # plant_beside_ended_records FOLDER PID
  mkdir -p "$1/webkit-$2-99" "$1/webkit-$$-1" "$1/webkit-0$2-1" "$1/webkit-$2"
  echo precious >"$1/webkit-$2-99/bwrapinfo.json"
  echo precious >"$1/webkit-$$-1/bwrapinfo.json"
  echo precious >"$1/other"
}

# The listing of FOLDER without the records of PID: what the next start must leave.
without_records_of() {  # without_records_of FOLDER PID
  listing "$1" | grep -v -E "^\./webkit-$2-[0-9]+( |/)"
}

# Checks that no record of PID is left in FOLDER and that the rest is KEPT (from
# without_records_of); unless PID runs again, taken by another process, which keeps them.
expect_ended_records_gone() {  # expect_ended_records_gone CASE FOLDER PID KEPT
  if kill -0 "$3" 2>/dev/null; then
    echo "# $1: pid $3 runs again, another process's now: its records rightly stay"
  else
    check "$1: no record of the ended program is left" "" \
      "$(find "$2" -mindepth 1 -maxdepth 1 -regextype posix-extended -regex ".*/webkit-$3-[0-9]+")"
  fi
  check "$1: all else in .flatpak is still there" "$4" "$(without_records_of "$2" "$3")"
}
