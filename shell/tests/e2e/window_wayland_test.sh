#!/usr/bin/env bash
# The real program on a headless Wayland compositor that leaves the title bar to the program, as
# GNOME does: its window, captured by the compositor, shows the whole page.
#   window_wayland_test.sh PATH-TO-NUMORA APPLICATION-ID [PATH-OF-THE-CAPTURE]
set -u
numora=$1
app_id=$2
capture=${3:-}
keep_capture=${capture:+yes}
[[ -n $capture ]] || capture=$(mktemp --suffix=.png)
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# Only for the window tests' check and check_sandbox: no X server is started.
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
log=$(mktemp)

start_wayland_session || exit 1

# The first row of the page in the capture: where the page's background pattern starts, which
# shows at the page's left edge, left of its text and fields (the window's border before it).
pattern=$here/../../../src/assets/fons.png
page_top() {
  local strip found
  strip=$(mktemp --suffix=.png)
  convert "$pattern" -background white -alpha remove -alpha off -crop 8x400+2+0 +repage \
    -colorspace sRGB -type TrueColor "$strip"
  # "DIFFERING @ X,Y" for the best place; a pattern one row off differs in over 100 pixels.
  found=$(convert "$capture" -crop 20x+0+0 +repage png:- |
    compare -metric AE -fuzz 2% -subimage-search png:- "$strip" null: 2>&1)
  rm -f "$strip"
  # ImageMagick 7 adds the normalised figure and the image's index: "0 (0) @ 2,63 [0]".
  if [[ $found =~ ^([0-9]+)(\ \([^\)]*\))?\ @\ ([0-9]+),([0-9]+)(\ \[[0-9]+\])?$ ]] &&
    ((BASH_REMATCH[1] <= 32)); then
    echo "${BASH_REMATCH[4]}"
  else
    echo "none (${found//$'\n'/ })"
  fi
}

# Waits for the window and then, within a bound for a busy machine, for its whole page: the page
# paints a moment after the window appears. Fails when no window comes.
wait_for_page_capture() {
  wait_for_window_capture "$capture" 650 720 || return 1
  local deadline=$((SECONDS + 30))
  while [[ -n $(blank_bands "$capture") ]] && ((SECONDS < deadline)); do
    sleep 0.5
    window_capture "$capture"
  done
}

# The client's side of the protocol, on its standard error: the id it gives its window.
WAYLAND_DEBUG=client start_program "$log" "$numora" || exit 1
if wait_for_page_capture; then
  read -r width height < <(image_size "$capture")
  check "the window is 650 wide" 650 "$width"
  # As the Window checks of the end-to-end program: 720 for the page, the bars above it.
  top=$(page_top)
  if [[ $top =~ ^[0-9]+$ ]]; then
    echo "# the title and menu bars: $top rows; the window: $height"
    check "the page below the bars is 720 high" 720 "$((height - top))"
  else
    check "the page's background is found in the capture" "a row" "$top"
  fi
  check "every band of the page is drawn within 30 s (blank bands listed)" "" "$(blank_bands "$capture")"
else
  FAILED=1
fi
# The desktop knows the window by the id that names the desktop entry.
check "the window's app id is the application id" "$app_id" \
  "$(sed -n 's/.*xdg_toplevel[@#][0-9]*\.set_app_id("\([^"]*\)").*/\1/p' "$log" | sort -u)"
# As on X, here with the Wayland socket handed in.
check_sandbox "$PROGRAM_PID" "$log"
if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
  check "the program is still running" yes no
fi
# Nothing can close the window here (the compositor has no input): the program is ended.
end_program
if grep -q 'error while running' "$log"; then check "no start-up error" none "$(cat "$log")"; fi
if [[ -n $keep_capture ]]; then echo "# the capture: $capture"; else rm -f "$capture"; fi

# A runtime folder that is not the user's alone (as root, another user's): the program runs with
# one of its own, reaches the compositor through a link there, draws the whole page and leaves
# nothing of that folder behind.
chmod 755 "$XDG_RUNTIME_DIR"
if (($(id -u) == 0)); then chown 65534 "$XDG_RUNTIME_DIR"; fi
capture=$(mktemp --suffix=.png)
own_tmp=$(mktemp -d)
TMPDIR=$own_tmp start_program "$log" "$numora" || exit 1
if wait_for_page_capture; then
  check "beside a shared runtime folder: every band of the page is drawn" "" "$(blank_bands "$capture")"
else
  FAILED=1
fi
check_sandbox "$PROGRAM_PID" "$log"
end_program
check "beside a shared runtime folder: the program ends with status 0" 0 "$EXIT_STATUS"
check "beside a shared runtime folder: nothing of its own folder is left" "" "$(ls -A "$own_tmp")"
rm -rf "$capture" "$own_tmp"

rm -f "$log"
exit $FAILED
