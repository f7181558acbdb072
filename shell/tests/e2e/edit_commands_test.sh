#!/usr/bin/env bash
# The Edit commands on Wayland (a headless sway, typed into through a virtual keyboard): Cut,
# Copy, Paste and Select All reach the page's text field by their keys and through the menu, as
# a keyboard user opens it (F10, then the arrows and Enter), and their clipboard is the
# compositor's, which other programs read and fill.
#   edit_commands_test.sh PATH-TO-NUMORA
set -u
numora=$1
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=sway_session.sh
source "$here/sway_session.sh"
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
for tool in wtype wl-paste wl-copy; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: scripts/install-deps test installs it" >&2
    exit 1
  fi
done
start_sway_session || exit 1
work=$(mktemp -d)
trap 'stop_sway_session; rm -rf "$work"' EXIT
log=$work/log
name="Anna Ozola"

# The letter calculator's results now, in OUT.
results() {  # results OUT
  capture_window_of "$PROGRAM_PID" "$work/window.png" && letter_results "$work/window.png" "$1"
}
# A repaint of the same text may be antialiased a little differently: "same" allows a few pixels.
same() { (($(differing_pixels "$1" "$2") < 40)); }
clipboard() { timeout 5 wl-paste --no-newline 2>/dev/null; }

# Starts the program on the output at scale 1 and waits (a bound for a busy machine) until its
# page is drawn whole; the results are then empty, as in BLANK.
start() {
  sway focus output HEADLESS-1 && start_program "$log" "$numora" || return 1
  local deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    capture_window_of "$PROGRAM_PID" "$work/window.png" &&
      [[ -z $(blank_bands "$work/window.png") ]] && results "$work/blank.png" && return 0
    sleep 0.5
  done
  echo "the page was not drawn within a minute" >&2
  cat "$log" >&2
  return 1
}

# Waits until the results are those in EXPECTED; leaves them in $work/now.png.
results_become() {  # results_become EXPECTED
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    results "$work/now.png" && same "$work/now.png" "$1" && return 0
    sleep 0.5
  done
  return 1
}

# One virtual keyboard for the whole sequence: the program binds a keyboard only once one is
# there, and a keyboard that comes and goes with every key is not what a user types on.
type_keys() { wtype -s 1000 -k Tab -s 300 "$@" -s 300 -k Return; }

# The results of TEXT typed into the field, and Enter, in OUT: the page calculates even for an
# empty field.
reference() {  # reference OUT [TEXT]
  start || exit 1
  type_keys ${2:+-d 20 "$2"}
  local deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    results "$1" && ! same "$1" "$work/blank.png" && break
    sleep 0.5
  done
  for _ in $(seq 10); do  # until they have settled
    sleep 0.5
    results "$work/now.png" && same "$work/now.png" "$1" && break
    cp "$work/now.png" "$1"
  done
  end_program
  if same "$1" "$work/blank.png"; then
    echo "not ok - typing '${2:-}' and Enter shows results"
    exit 1
  fi
}
reference "$work/emptied.png"
reference "$work/named.png" "$name"

# Each command by its key, and through the Edit menu: F10 opens the first menu, Right the Edit
# menu, and Up goes round from its end (GTK 3 starts with no item highlighted, GTK 4 with the
# first) to the item, which Enter chooses.
# shellcheck disable=SC2317,SC2329  # called by the route's name
by_key() {  # by_key COMMAND
  case $1 in
    cut) echo -M ctrl -k x -m ctrl ;; copy) echo -M ctrl -k c -m ctrl ;;
    paste) echo -M ctrl -k v -m ctrl ;; select_all) echo -M ctrl -k a -m ctrl ;;
  esac
}
# shellcheck disable=SC2317,SC2329
by_menu() {  # by_menu COMMAND
  local ups
  case $1 in cut) ups=4 ;; copy) ups=3 ;; paste) ups=2 ;; select_all) ups=1 ;; esac
  echo -k F10 -s 300 -k Right -s 300
  for ((; ups > 0; ups--)); do echo -k Up -s 200; done
  echo -k Return
}

# ROUTE | WHAT THE CLIPBOARD HOLDS BEFORE | KEYS (name: the name typed; commands; BackSpace) |
# THE RESULTS AFTER (emptied or named) | WHAT THE CLIPBOARD HOLDS AFTER
while IFS='|' read -r route before steps expected after; do
  [[ -z $route ]] && continue
  keys=()
  for step in $steps; do
    case $step in
      name) keys+=(-d 20 "$name") ;;
      BackSpace) keys+=(-k BackSpace) ;;
      *)
        # shellcheck disable=SC2207  # the words of a key sequence
        keys+=($("by_$route" "$step"))
        ;;
    esac
    keys+=(-s 400)
  done
  start || exit 1
  if [[ -n $before ]]; then
    # Another program's text; wl-copy serves it until the clipboard changes.
    wl-copy -- "$before"
  fi
  type_keys "${keys[@]}"
  what="by $route, '$steps' with '${before}' on the clipboard"
  if results_become "$work/$expected.png"; then
    check "$what: the results are the $expected ones" yes yes
  else
    check "$what: the results are the $expected ones" yes "other ones"
  fi
  check "$what: the clipboard holds '$after'" "$after" "$(clipboard)"
  end_program
  wl-copy --clear
done <<CASES
key||name select_all cut|emptied|$name
key||name select_all copy BackSpace paste|named|$name
key|$name|paste|named|$name
menu||name select_all cut|emptied|$name
menu||name select_all copy BackSpace paste|named|$name
menu|$name|paste|named|$name
CASES
exit $FAILED
