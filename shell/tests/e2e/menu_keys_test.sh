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

# Everything below the text field, where no caret blinks: the letter calculator's results, saved
# to FILE once the window has stopped repainting.
shots=$(mktemp -d)
trap 'stop_x_session; rm -rf "$shots"' EXIT
# The results, without the window's last 20 columns, where WebKit shows its overlay scroll
# bar (wider under the pointer, which Xvfb starts near there) for a moment after a change.
# shellcheck disable=SC2317,SC2329  # called through settled
region() { capture_window "$id" | convert png:- -crop 630x80+0+180 +repage "${1:-rgb:-}"; }
# shellcheck disable=SC2317,SC2329
region_sum() { region | md5sum; }
results() {  # results FILE
  settled region_sum >/dev/null
  region "$shots/$1.png"
}
# A repaint of the same text may be antialiased a little differently: "same" allows a few pixels.
same_results() {  # same_results A B
  local differing
  differing=$(compare -metric AE -fuzz 25% "$shots/$1.png" "$shots/$2.png" null: 2>&1)
  awk -v n="$differing" 'BEGIN { exit !(n + 0 < 40) }' && echo same || echo "differing in $differing pixels"
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

key Tab  # the text field comes first in the tab order
xdotool type --delay 20 "Anna Ozola"
key Return
results typed

key ctrl+a ctrl+x
clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
for _ in $(seq 50); do
  [[ $(clipboard) == "Anna Ozola" ]] && break
  sleep 0.2
done
check "Ctrl-A then Ctrl-X puts the text on the clipboard" "Anna Ozola" "$(clipboard)"
key Return
results emptied
if [[ $(same_results emptied typed) != same ]]; then
  check "Ctrl-X empties the field" yes yes
else
  check "Ctrl-X empties the field" "other results" "the same results"
fi

# Pasting reads the clipboard asynchronously: calculate again until the text is back, or give up.
key ctrl+v
for _ in $(seq 20); do
  key Return
  results pasted
  [[ $(same_results pasted typed) == same ]] && break
done
check "Ctrl-V brings the text back" same "$(same_results pasted typed)"

# F10 and Escape from the page: the menu bar as it was, nothing highlighted in it (GTK 4.24 left
# its first item highlighted once the shell gave the focus back), and the next keys in the field.
# shellcheck disable=SC2317,SC2329  # called through settled
bar() { capture_window "$id" | convert png:- -crop 650x24+0+0 +repage "${1:-rgb:-}"; }
# shellcheck disable=SC2317,SC2329
bar_sum() { bar | md5sum; }
settled bar_sum >/dev/null
bar "$shots/before-f10.png"
key "$(f10_keycode)"
key Escape
settled bar_sum >/dev/null
bar "$shots/after-escape.png"
check "F10 then Escape leaves nothing highlighted in the menu bar" 0 \
  "$(differing_pixels "$shots/before-f10.png" "$shots/after-escape.png")"
key BackSpace
key Return
results after-menu
check "after F10 and Escape the keys reach the field" "differing" \
  "$(same_results after-menu typed | cut -d' ' -f1)"

key ctrl+q
wait_for_exit "$APP_PID"
check "Ctrl-Q ends the program with status 0" 0 "$EXIT_STATUS"
APP_PID=
exit $FAILED
