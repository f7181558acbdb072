#!/usr/bin/env bash
# The real program on a headless Wayland compositor that leaves the title bar to the program, as
# GNOME does: its window, captured by the compositor, shows the whole page.
#   window_wayland_test.sh PATH-TO-NUMORA [PATH-OF-THE-CAPTURE]
set -u
numora=$1
capture=${2:-}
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

# The page area: the lowest 720 rows of the window, below its title and menu bars, cut into
# bands from top to bottom. Each band holds some of the page's text or fields, so each shows ink
# (dark pixels) once the whole page is drawn; what prints is the bands without any.
bands=8
blank_bands() {
  local band_height=$((720 / bands)) band ink blank=""
  for ((band = 0; band < bands; band++)); do
    ink=$(convert "$capture" -gravity South -crop 650x720+0+0 +repage -gravity North \
      -crop "650x${band_height}+0+$((band * band_height))" +repage -colorspace Gray \
      -threshold 50% -negate -format '%[fx:mean]' info: 2>/dev/null)
    awk -v v="${ink:-0}" 'BEGIN { exit !(v > 0.001) }' || blank+="$band "
  done
  echo "${blank% }"
}

start_program "$log" "$numora" || exit 1
if wait_for_window_capture "$capture" 650 720; then
  # A bound for a busy machine: the page paints a moment after the window appears.
  for _ in $(seq 60); do
    [[ -z $(blank_bands) ]] && break
    sleep 0.5
    window_capture "$capture"
  done
  read -r width height < <(image_size "$capture")
  check "the window is 650 wide" 650 "$width"
  if ((height > 720)); then
    check "the window holds 720 for the page and bars above it" yes yes
  else
    check "the window holds 720 for the page and bars above it" yes "$height"
  fi
  check "every band of the page is drawn (blank bands listed)" "" "$(blank_bands)"
else
  FAILED=1
fi
# As on X, here with the Wayland socket handed in.
check_sandbox "$PROGRAM_PID" "$log"
if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
  check "the program is still running" yes no
fi
# Nothing can close the window here (the compositor has no input): the program is ended.
end_program
if grep -q 'error while running' "$log"; then check "no start-up error" none "$(cat "$log")"; fi
if [[ -n $keep_capture ]]; then echo "# the capture: $capture"; else rm -f "$capture"; fi

rm -f "$log"
exit $FAILED
