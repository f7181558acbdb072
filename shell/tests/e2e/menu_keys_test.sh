#!/usr/bin/env bash
# Real key presses in the real window: the editing shortcuts reach the page's field, Ctrl-Q quits.
#   menu_keys_test.sh PATH-TO-NUMORA
set -u
numora=$1
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0

start_x_session
"$numora" >/dev/null 2>&1 &
APP_PID=$!
wait_for_window Numora || exit 1
id=$(window_ids Numora | head -n1)
wait_for_ink "$id" || exit 1
xdotool windowfocus --sync "$id"
sleep 0.5

# Everything below the text field, where no caret blinks: the letter calculator's results.
# shellcheck disable=SC2317  # called through settled
capture() { import -window "$id" -crop 650x80+0+180 +repage rgb:- 2>/dev/null | md5sum; }
results() { settled capture; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

key Tab  # the text field comes first in the tab order
xdotool type --delay 20 "Anna Ozola"
key Return
typed=$(results)

key ctrl+a ctrl+x
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
for _ in $(seq 50); do
  [[ $(clipboard) == "Anna Ozola" ]] && break
  sleep 0.2
done
check "Ctrl-A then Ctrl-X puts the text on the clipboard" "Anna Ozola" "$(clipboard)"
key Return
emptied=$(results)
if [[ $emptied != "$typed" ]]; then
  check "Ctrl-X empties the field" yes yes
else
  check "Ctrl-X empties the field" "other results" "the same results"
fi

# Pasting reads the clipboard asynchronously: calculate again until the text is back, or give up.
key ctrl+v
for _ in $(seq 20); do
  key Return
  [[ $(results) == "$typed" ]] && break
done
check "Ctrl-V brings the text back" "$typed" "$(results)"

key ctrl+q
wait_for_exit "$APP_PID"
check "Ctrl-Q ends the program with status 0" 0 "$EXIT_STATUS"
APP_PID=
exit $FAILED
