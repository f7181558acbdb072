#!/usr/bin/env bash
# The real program whose window changes scale: moved between two monitors of different scale
# and with its monitor's scale changed under it (a headless sway with two outputs), or with the
# X session's scale changed under it (Xvfb, XSETTINGS); each time the window shows the whole
# page at the new scale, as the same program started at that scale draws it.
#   monitor_scale_test.sh [--x11] PATH-TO-NUMORA [PATH-FOR-A-FAILED-CAPTURE]
set -u
kind=sway
if [[ ${1:-} == --x11 ]]; then
  kind=x11
  shift
fi
numora=$1
failed_capture=${2:-}
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=sway_session.sh
source "$here/sway_session.sh"
# start_program and end_program: no weston is started.
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# check, and the X session when asked for.
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
work=$(mktemp -d)

# Each session says where the program starts at a scale (start_at SCALE), captures its window
# (capture_window_now FILE, setting WHERE to "PLACE SCALE"), and lists what changes the scale
# of the running window: "PLACE SCALE ACTION" (the window is then at PLACE, at SCALE).
if [[ $kind == sway ]]; then
  start_sway_session || exit 1
  trap 'stop_sway_session; rm -rf "$work"' EXIT
  place_at() { echo "HEADLESS-$1"; }  # where the program starts at scale $1
  start_at() { sway focus output "$(place_at "$1")" && start_program "$log" "$numora"; }
  capture_window_now() {
    capture_window_of "$PROGRAM_PID" "$1" || return 1
    WHERE=$(awk '{ print $5, $6 }' <<<"$GEOMETRY")
  }
  act() { sway "${1//PID/$PROGRAM_PID}"; }
  started=(2 1)  # the running window is the one started at scale 1
  steps=(
    # Moves there and back more than once: WebKitGTK 2.50 without the shell's repaint drew a
    # cut-off page after about half of them on GTK 3, after each on GTK 4.
    "HEADLESS-2 2 [pid=PID] move container to output HEADLESS-2"
    "HEADLESS-1 1 [pid=PID] move container to output HEADLESS-1"
    "HEADLESS-2 2 [pid=PID] move container to output HEADLESS-2"
    "HEADLESS-1 1 [pid=PID] move container to output HEADLESS-1"
    "HEADLESS-2 2 [pid=PID] move container to output HEADLESS-2"
    # The monitor's scale changes with the window on it (its layout then spans 2560 x 2048).
    "HEADLESS-2 1 output HEADLESS-2 scale 1"
    "HEADLESS-2 2 output HEADLESS-2 scale 2"
  )
else
  if ! command -v xsettingsd >/dev/null; then
    echo "xsettingsd is missing: scripts/install-deps test installs it" >&2
    exit 1
  fi
  # Room for the window at scale 2 (1300 x 1490).
  SCREEN_SIZE=2800x2200 start_x_session || exit 1
  trap 'stop_x_session; rm -rf "$work"' EXIT
  # The session's scale, as a desktop's settings daemon announces it (GTK reads it unless
  # GDK_SCALE is set); xsettingsd reads its file again on SIGHUP.
  unset GDK_SCALE
  xsettings() { printf 'Gdk/WindowScalingFactor %s\n' "$1" >"$work/xsettings" && X_SCALE=$1; }
  xsettings 1
  xsettingsd -c "$work/xsettings" >/dev/null 2>&1 &
  XSETTINGS_PID=$!
  place_at() { echo screen; }
  start_at() { act "$1" && start_program "$log" "$numora"; }
  capture_window_now() {
    local id width
    id=$(window_ids Numora | head -n1)
    [[ -n $id ]] && capture_window "$id" >"$1" || return 1
    width=$(identify -format '%w' "$1" 2>/dev/null)
    WHERE="screen $((${width:-0} / 650))"
  }
  # Only a change is signalled: a daemon just started may not handle SIGHUP yet.
  act() { [[ ${1#*=} == "$X_SCALE" ]] || { xsettings "${1#*=}" && kill -HUP "$XSETTINGS_PID"; }; }
  # Started at scale 1 first, while the settings daemon may still be starting (GTK's own
  # scale is 1 too); the running window is the one started at scale 2.
  started=(1 2)
  steps=()
  for scale in 1 2 1 2 1; do steps+=("screen $scale Gdk/WindowScalingFactor=$scale"); done
fi

# The page in a capture of the window at SCALE: its lowest 720 rows (the menu bar above),
# 650 wide, in device pixels.
page_of() {  # page_of CAPTURE SCALE PAGE
  convert "$1" -gravity South -crop "$((650 * $2))x$((720 * $2))+0+0" +repage "$3" 2>/dev/null
}

# The page cut into bands from top to bottom, each holding some of its text or fields: a band
# of a page drawn whole shows ink (dark pixels) on paper, and a blank or cut-off page differs
# from the page drawn whole over most of a band. WebKit's drawing varies a little on glyph
# edges, and the two windows compared need not both have the focus: a band counts as unlike
# when over 5 % of its pixels differ by more than 2 % (GTK 4 leaves its window's grey where
# nothing is drawn, 4 % off the page's white; GTK 3 leaves black).
bands=8
band() {  # band PAGE SCALE INDEX: PAGE with the band's geometry, as ImageMagick reads a part
  local height=$((720 * $2 / bands))
  echo "$1[$((650 * $2))x$height+0+$(($3 * height))]"
}
blank_bands() {  # blank_bands PAGE SCALE: those without ink, or black (GTK 3's blank) for most
  local b ink blank=""
  for ((b = 0; b < bands; b++)); do
    ink=$(convert "$(band "$1" "$2" "$b")" -colorspace Gray -threshold 50% -negate \
      -format '%[fx:mean]' info: 2>/dev/null)
    awk -v v="${ink:-0}" 'BEGIN { exit !(v > 0.001 && v < 0.5) }' || blank+="$b "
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

# Waits until the window is at PLACE and its page is drawn: every band inked and two captures
# in a row alike (the images have come). Leaves the page in PAGE and the scale in SCALE.
wait_for_page() {  # wait_for_page PLACE PAGE
  local capture=$work/capture.png previous=$work/previous.png deadline=$((SECONDS + 60))
  rm -f "$previous"
  while ((SECONDS < deadline)); do
    if capture_window_now "$capture" && [[ ${WHERE% *} == "$1" ]]; then
      SCALE=${WHERE#* }
      if page_of "$capture" "$SCALE" "$2" && [[ -z $(blank_bands "$2" "$SCALE") ]]; then
        [[ -s $previous && -z $(unlike_bands "$2" "$previous" "$SCALE") ]] && return 0
        cp "$2" "$previous"
      fi
    fi
    sleep 0.5
  done
  echo "the window showed no settled page at $1 within a minute (at: ${WHERE:-nowhere})" >&2
  return 1
}

# The page as the program draws it when started at each scale; the last one started stays.
log=$work/program.log
for scale in "${started[@]}"; do
  [[ -n ${PROGRAM_PID:-} ]] && end_program
  place=$(place_at "$scale")
  start_at "$scale" || exit 1
  if ! wait_for_page "$place" "$work/started-at-$scale.png"; then
    cat "$log" >&2
    exit 1
  fi
  check "started at $place, the window is at scale $scale" "$scale" "$SCALE"
  check "the page is 650 wide, $((650 * scale)) pixels" "$((650 * scale))" \
    "$(identify -format '%w' "$work/started-at-$scale.png")"
done
reference() { echo "$work/started-at-$1.png"; }  # the page drawn at start at scale $1

capture=$work/capture.png
page=$work/page.png
for step in "${steps[@]}"; do
  read -r place scale action <<<"$step"
  if ! act "$action"; then
    check "'$action' is done" yes no
    continue
  fi
  # A bound for a busy machine: a page left cut off stays so.
  deadline=$((SECONDS + 20))
  unlike="no capture"
  while ((SECONDS < deadline)); do
    if capture_window_now "$capture" && [[ $WHERE == "$place $scale" ]] &&
      page_of "$capture" "$scale" "$page"; then
      unlike=$(unlike_bands "$page" "$(reference "$scale")" "$scale")
      [[ -z $unlike ]] && break
    fi
    sleep 0.5
  done
  check "after '$action' the window is at $place at scale $scale" "$place $scale" "${WHERE:-}"
  check "after '$action' the page is drawn whole, as at start at scale $scale (bands unlike it)" \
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
