#!/usr/bin/env bash
# The real program under Xvfb: its one window, the page through the scheme, its exit statuses.
#   window_test.sh PATH-TO-NUMORA APPLICATION-ID
set -u
numora=$1
app_id=$2
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
log=$(mktemp)

start_x_session --wm

# Arguments are ignored: they change nothing.
"$numora" --help --display=:0 nonsense >"$log" 2>&1 &
APP_PID=$!
wait_for_window Numora || FAILED=1
ids=$(window_ids Numora)
check "exactly one window titled Numora" 1 "$(echo "$ids" | grep -c .)"
id=$(echo "$ids" | head -n1)
read -r width height < <(xwininfo -id "$id" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
check "inner width is 650" 650 "$width"
# The window class names the desktop entry, whose name is the application id.
check "the window's instance name is the application id" "\"$app_id\"" \
  "$(xprop -id "$id" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = \("[^"]*"\).*/\1/p')"
# The page keeps 720 points; the in-window menu bar adds its own height on top.
menu_bar=$((height - 720))
if ((menu_bar > 0 && menu_bar < 60)); then
  check "inner height is 720 plus a menu bar" yes yes
else
  check "inner height is 720 plus a menu bar" yes "$height"
fi
if wait_for_ink "$id"; then
  check "the page is drawn through the scheme" yes yes
else
  FAILED=1
fi

check_sandbox "$APP_PID" "$log"

wmctrl -c Numora
wait_for_exit "$APP_PID"
check "closing the window ends the program with status 0" 0 "$EXIT_STATUS"
APP_PID=
if grep -q 'error while running' "$log"; then check "no start-up error" none "$(cat "$log")"; fi

# No display at all: the fatal path, naming what was tried. A runtime directory of its own, so
# that no Wayland compositor's default socket is found there either.
runtime=$(mktemp -d)
prefix='Numora: error while running application: cannot open a display'
while IFS='|' read -r wayland x expected; do
  status=0
  env -u GDK_BACKEND XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$wayland" DISPLAY="$x" \
    "$numora" >"$log" 2>&1 || status=$?
  what="WAYLAND_DISPLAY '$wayland' and DISPLAY '$x'"
  check "with $what it says so" "$prefix ($expected)" "$(grep 'error while running' "$log")"
  check "with $what the status is 1" 1 "$status"
done <<'CASES'
||WAYLAND_DISPLAY and DISPLAY are not set
numora-no-such-socket||WAYLAND_DISPLAY is numora-no-such-socket, DISPLAY is not set
numora-no-such-socket|:65533|WAYLAND_DISPLAY is numora-no-such-socket, DISPLAY is :65533
CASES
rmdir "$runtime"

rm -f "$log"
exit $FAILED
