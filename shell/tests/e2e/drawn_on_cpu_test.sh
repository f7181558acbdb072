#!/usr/bin/env bash
# The program's own process draws without GL: while its window shows the whole page and typing
# into the page calculates, it maps none of Mesa's GL drivers nor LLVM, on X (Xvfb) or on Wayland
# (a headless sway, typed into through a virtual keyboard). On Wayland also: the page is drawn
# without a settings portal; on X: a render device or a DMA-BUF renderer the user chose is left as
# chosen.
#   drawn_on_cpu_test.sh [--wayland] PATH-TO-NUMORA
set -u
kind=x11
if [[ ${1:-} == --wayland ]]; then
  kind=wayland
  shift
fi
numora=$1
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=sway_session.sh
source "$here/sway_session.sh"
# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$here/wayland_session.sh"
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
work=$(mktemp -d)
log=$work/log

# Mesa's GL vendor libraries, its drivers and the compiler its software driver runs on, as the
# process maps them. (libEGL, libGLX, libgbm and libdrm themselves are WebKit's own links.)
mesa_libraries() {  # mesa_libraries PID
  grep -oE '[^/ ]+\.so[.0-9]*$' "/proc/$1/maps" | sort -u |
    grep -E '^(libEGL_mesa|libGLX_mesa|libglapi|libgallium|libLLVM)|_dri\.so|^dri_gbm' |
    tr '\n' ' ' | sed 's/ $//'
}


if [[ $kind == wayland ]]; then
  if ! command -v wtype >/dev/null; then
    echo "wtype is missing: scripts/install-deps test installs it" >&2
    exit 1
  fi
  start_sway_session || exit 1
  trap 'stop_sway_session; rm -rf "$work"' EXIT
  # On the output at scale 1, where the capture has the page's own size.
  start() { sway focus output HEADLESS-1 && start_program "$log" "$numora"; }
  capture() { capture_window_of "$PROGRAM_PID" "$1"; }
  # One virtual keyboard for every key: the program binds a keyboard only once one is there.
  type_name() { wtype -s 1000 -k Tab -s 300 -d 20 "Anna Ozola" -s 200 -k Return; }
else
  start_x_session || exit 1
  trap 'stop_x_session; rm -rf "$work"' EXIT
  start() {
    "$numora" >"$log" 2>&1 &
    PROGRAM_PID=$!
    wait_for_window Numora
  }
  capture() { capture_window "$(window_ids Numora | head -n1)" >"$1"; }
  type_name() {
    xdotool windowfocus --sync "$(window_ids Numora | head -n1)" &&
      xdotool key --delay 100 Tab && xdotool type --delay 20 "Anna Ozola" &&
      xdotool key --delay 100 Return
  }
  end_program() {
    kill "$PROGRAM_PID"
    wait_for_exit "$PROGRAM_PID"
  }
fi

# Until the whole page shows in a capture in $shot, or 40 s (a bound for a busy machine).
shot=$work/window.png
wait_until_drawn() {
  local deadline=$((SECONDS + 40))
  while ((SECONDS < deadline)); do
    capture "$shot" && [[ -z $(blank_bands "$shot") ]] && return
    sleep 0.5
  done
}

# A bound for a busy machine, not a timing.
start || exit 1
wait_until_drawn
check "the whole page is drawn (blank bands listed)" "" "$(blank_bands "$shot")"
letter_results "$shot" "$work/before.png"
type_name
deadline=$((SECONDS + 20))
while ((SECONDS < deadline)); do
  sleep 0.5
  if ! capture "$shot" || ! letter_results "$shot" "$work/after.png"; then continue; fi
  (($(differing_pixels "$work/before.png" "$work/after.png") > 100)) && break
done
if (($(differing_pixels "$work/before.png" "$work/after.png") > 100)); then
  check "a typed name and Enter show its results" yes yes
else
  check "a typed name and Enter show its results" yes "no change in the results"
fi
check "still the whole page (blank bands listed)" "" "$(blank_bands "$shot")"
check "the program's process maps no Mesa GL driver or LLVM" "" "$(mesa_libraries "$PROGRAM_PID")"
end_program

# The render device WebKit's helper processes were handed, where the user chose one or chose the
# DMA-BUF renderer: the user's own, or none.
helper_device() {  # helper_device PID: as its network process was given it
  local helper
  for _ in $(seq 100); do
    helper=$(pgrep -P "$1" -x WebKitNetworkPr | head -n1)
    [[ -n $helper ]] && break
    sleep 0.1
  done
  [[ -n $helper ]] || return
  tr '\0' '\n' <"/proc/$helper/environ" | sed -n 's/^WEBKIT_WEB_RENDER_DEVICE_FILE=//p'
}
# Without the desktop's settings portal, where GTK 4.21 and later read the font resolution from
# on Wayland (GTK keeps from it when asked to).
if [[ $kind == wayland ]]; then
  sway focus output HEADLESS-1 && start_program "$log" env GDK_DEBUG=no-portals "$numora"
  wait_until_drawn
  check "without a settings portal the whole page is drawn (blank bands listed)" "" \
    "$(blank_bands "$shot")"
  end_program
fi

if [[ $kind == x11 ]]; then
  while IFS='|' read -r setting device; do
    env "$setting" "$numora" >"$log" 2>&1 &
    PROGRAM_PID=$!
    wait_for_window Numora
    check "with $setting the helpers are given the device '$device'" "$device" \
      "$(helper_device "$PROGRAM_PID")"
    end_program
  done <<'CASES'
WEBKIT_WEB_RENDER_DEVICE_FILE=/dev/dri/renderD128|/dev/dri/renderD128
WEBKIT_DISABLE_DMABUF_RENDERER=0|
CASES
fi
exit $FAILED
