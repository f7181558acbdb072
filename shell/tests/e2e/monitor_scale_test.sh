#!/usr/bin/env bash
# The real program on two monitors of different scale (a headless sway with two outputs): its
# window moved from one to the other, and its monitor's scale changed under it, shows the whole
# page at the new scale, as the same program started at that scale draws it.
#   monitor_scale_test.sh PATH-TO-NUMORA [PATH-FOR-A-FAILED-CAPTURE]
set -u
numora=$1
failed_capture=${2:-}
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=sway_session.sh
source "$here/sway_session.sh"
# Only for start_program and end_program: no weston is started.
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# Only for check: no X server is started.
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
work=$(mktemp -d)
start_sway_session || exit 1
trap 'stop_sway_session; rm -rf "$work"' EXIT

# The page in a capture of the window at SCALE: its lowest 720 rows (the menu bar above),
# 650 wide, in device pixels.
page_of() {  # page_of CAPTURE SCALE PAGE
  convert "$1" -gravity South -crop "$((650 * $2))x$((720 * $2))+0+0" +repage "$3" 2>/dev/null
}

# The page cut into bands from top to bottom, each holding some of its text or fields: a band
# of a page drawn whole shows ink (dark pixels), and a blank or cut-off page differs from the
# page drawn whole over most of a band. WebKit's drawing varies a little on glyph edges, and
# the two windows compared need not both have the focus: a band counts as unlike when over 5 %
# of its pixels differ by more than 2 % (GTK 4 leaves its window's grey where nothing is drawn,
# 4 % off the page's white; GTK 3 leaves black).
bands=8
band() {  # band PAGE SCALE INDEX: PAGE with the band's geometry, as ImageMagick reads a part
  local height=$((720 * $2 / bands))
  echo "$1[$((650 * $2))x$height+0+$(($3 * height))]"
}
blank_bands() {  # blank_bands PAGE SCALE
  local b ink blank=""
  for ((b = 0; b < bands; b++)); do
    ink=$(convert "$(band "$1" "$2" "$b")" -colorspace Gray -threshold 50% -negate \
      -format '%[fx:mean]' info: 2>/dev/null)
    awk -v v="${ink:-0}" 'BEGIN { exit !(v > 0.001) }' || blank+="$b "
  done
  echo "${blank% }"
}
unlike_bands() {  # unlike_bands PAGE REFERENCE SCALE
  local b differing pixels size unlike=""
  pixels=$((650 * $3 * 720 * $3 / bands))
  size=$(identify -format '%wx%h' "$1" 2>/dev/null)
  if [[ $size != "$(identify -format '%wx%h' "$2" 2>/dev/null)" ]]; then
    echo "all (the page is ${size:-unreadable})"
    return
  fi
  for ((b = 0; b < bands; b++)); do
    differing=$(compare -metric AE -fuzz 2% "$(band "$1" "$3" "$b")" "$(band "$2" "$3" "$b")" \
      null: 2>&1)
    differing=${differing%% *}  # ImageMagick 7 adds the normalised figure
    [[ $differing =~ ^[0-9.e+]+$ ]] || differing=$pixels
    awk -v d="$differing" -v p="$pixels" 'BEGIN { exit !(d > 0.05 * p) }' && unlike+="$b "
  done
  echo "${unlike% }"
}

# Waits until PID's window is on OUTPUT and its page is drawn: every band inked and two
# captures in a row alike (the images have come). Leaves the page in PAGE.
wait_for_page() {  # wait_for_page PID OUTPUT PAGE
  local capture=$work/capture.png previous=$work/previous.png scale deadline=$((SECONDS + 60))
  rm -f "$previous"
  while ((SECONDS < deadline)); do
    if capture_window_of "$1" "$capture" && [[ $(awk '{ print $5 }' <<<"$GEOMETRY") == "$2" ]]; then
      scale=$(awk '{ print $6 }' <<<"$GEOMETRY")
      if page_of "$capture" "$scale" "$3" && [[ -z $(blank_bands "$3" "$scale") ]]; then
        [[ -s $previous && -z $(unlike_bands "$3" "$previous" "$scale") ]] && return 0
        cp "$3" "$previous"
      fi
    fi
    sleep 0.5
  done
  echo "the window of $1 showed no settled page on $2 within a minute (at: ${GEOMETRY:-none})" >&2
  return 1
}

# The page as the program draws it when started at each scale: on HEADLESS-1 (scale 1), which
# then stays for the moves, and on HEADLESS-2 (scale 2).
log=$work/program.log
for output in HEADLESS-2 HEADLESS-1; do
  sway focus output "$output"
  start_program "$log" "$numora" || exit 1
  if ! wait_for_page "$PROGRAM_PID" "$output" "$work/started-on-$output.png"; then
    cat "$log" >&2
    exit 1
  fi
  read -r _ _ width height _ scale <<<"$GEOMETRY"
  echo "# started on $output: $width x $height at scale $scale"
  check "the window is 650 wide" 650 "$width"
  check "$output is at scale $((${output#HEADLESS-}))" "${output#HEADLESS-}" "$scale"
  [[ $output == HEADLESS-1 ]] || end_program
done
reference() { echo "$work/started-on-HEADLESS-$1.png"; }  # the page drawn at start at scale $1

# What is done to the running window, where it then is and at what scale. Moves there and back
# more than once: WebKitGTK 2.50 without the shell's repaint drew a cut-off page after about
# half of them on GTK 3, after each on GTK 4.
steps=(
  "HEADLESS-2 2 [pid=PID] move container to output HEADLESS-2"
  "HEADLESS-1 1 [pid=PID] move container to output HEADLESS-1"
  "HEADLESS-2 2 [pid=PID] move container to output HEADLESS-2"
  "HEADLESS-1 1 [pid=PID] move container to output HEADLESS-1"
  "HEADLESS-2 2 [pid=PID] move container to output HEADLESS-2"
  # The monitor's scale changes with the window on it (its layout then spans 2560 x 2048).
  "HEADLESS-2 1 output HEADLESS-2 scale 1"
  "HEADLESS-2 2 output HEADLESS-2 scale 2"
)
capture=$work/capture.png
page=$work/page.png
for step in "${steps[@]}"; do
  read -r output scale command <<<"$step"
  command=${command//PID/$PROGRAM_PID}
  if ! sway "$command"; then
    check "sway does '$command'" yes no
    continue
  fi
  # A bound for a busy machine: a page left cut off stays so.
  deadline=$((SECONDS + 20))
  unlike="no capture"
  while ((SECONDS < deadline)); do
    if capture_window_of "$PROGRAM_PID" "$capture" &&
      [[ $(awk '{ print $5, $6 }' <<<"$GEOMETRY") == "$output $scale" ]] &&
      page_of "$capture" "$scale" "$page"; then
      unlike=$(unlike_bands "$page" "$(reference "$scale")" "$scale")
      [[ -z $unlike ]] && break
    fi
    sleep 0.5
  done
  echo "# after '$command': ${GEOMETRY:-no window}"
  check "after '$command' the window is on $output at scale $scale" "$output $scale" \
    "$(awk '{ print $5, $6 }' <<<"$GEOMETRY")"
  check "after '$command' the page is drawn whole, as at start at scale $scale (bands unlike it)" \
    "" "$unlike"
  if [[ -n $unlike && -n $failed_capture ]] && cp "$capture" "$failed_capture"; then
    echo "# the window's capture: $failed_capture"
  fi
done

if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
  check "the program is still running" yes no
fi
end_program
if grep -q 'error while running' "$log"; then check "no start-up error" none "$(cat "$log")"; fi
exit $FAILED
