#!/usr/bin/env bash
# Saves a picture of the window, with both calculators worked through, as docs/screenshot.png.
#   tools/screenshot.sh [PATH-TO-NUMORA [OUTPUT.png]]    (default: build/release/shell/numora)
# Runs the program under a private Xvfb with openbox; needs xvfb, openbox, xdotool, wmctrl, imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
numora=${1:-$root/build/release/shell/numora}
out=${2:-$root/docs/screenshot.png}
[[ -x $numora ]] || { echo "no program at $numora: build it first (make build)" >&2; exit 1; }

source "$root/shell/tests/e2e/xvfb_session.sh"
start_x_session --wm
"$numora" >/dev/null 2>&1 &
APP_PID=$!
wait_for_window Numora
id=$(window_ids Numora | head -n1)
[[ -n $id ]] || { echo "the window went away" >&2; exit 1; }
wait_for_ink "$id"

# The page's tab order starts at the text field, then day, month, year and the year of interest.
# Keys sent at once after the first drawing can be lost, hence the pauses.
keys() { sleep 0.3; xdotool "$@"; }
sleep 1
xdotool windowfocus --sync "$id"
keys key Tab && keys type --delay 30 'Anna Ozola' && keys key Return
for value in 14 7 1988 2026; do
  keys key Tab && keys type --delay 30 "$value"
done
keys key Return
# A click on the empty ground below the tables takes the focus, and its blinking caret, off the fields.
keys mousemove --window "$id" 400 598 click 1

capture() { capture_window "$id" | convert png:- -strip rgba:- | sha1sum; }
settled capture >/dev/null
mkdir -p "$(dirname "$out")"
capture_window "$id" | convert png:- -strip "$out"
wmctrl -c Numora
wait_for_exit "$APP_PID"
APP_PID=
identify "$out"
