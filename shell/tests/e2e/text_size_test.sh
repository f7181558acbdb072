#!/usr/bin/env bash
# The page at the desktop's large text, in a table of desktops: for each, the page's end-to-end
# program runs its text size checks (and the one that the window can still be made smaller) in a
# session of its own, told the zoom and the web view's size to expect on this backend.
#   text_size_test.sh PATH-TO-PAGE_E2E BACKEND (gtk3 or gtk4)
set -u
# Inside the case's bus: the portal must serve the keyfile's factor before the program runs.
if [[ $1 == --through-portal ]]; then
  served=$(gdbus call --session --dest org.freedesktop.portal.Desktop \
    --object-path /org/freedesktop/portal/desktop --method org.freedesktop.portal.Settings.Read \
    org.gnome.desktop.interface text-scaling-factor 2>&1)
  if [[ $served != "(<<$2>>,)" ]]; then
    echo "the desktop portal does not serve the text scaling factor $2: $served" >&2
    exit 1
  fi
  shift 2
  exec "$@"
fi
program=$1
backend=$2
here=$(dirname "$0")
FAILED=0
checks='TextSize.*:Window.CanBeMadeSmallerThanThePageArea'

# One case in a subshell of its own: a session (x or wayland) of SCREEN pixels with SETTING, which
# is "Xft.dpi:N" (an X resource), "text-scaling-factor:N" (GNOME's, read from a private
# keyfile) or empty, and ENV... for the program.
run_case() {  # run_case SESSION SCREEN SETTING ZOOM AREA ENV...
  local session=$1 setting=$3 zoom=$4 area=$5
  export SCREEN_SIZE=$2
  shift 5
  local config run=()
  if [[ $session == wayland ]]; then
    # shellcheck source-path=SCRIPTDIR source=wayland_session.sh
    source "$here/wayland_session.sh"
    start_wayland_session || return 1
    # From GTK 4.21 the Wayland backend reads the desktop's settings only from the desktop portal,
    # whose GTK backend serves them from GSettings: the case's bus runs both, as a desktop's does.
    run=(dbus-run-session -- bash "$here/text_size_test.sh" --through-portal "${setting#*:}")
  else
    # shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
    source "$here/xvfb_session.sh"
    start_x_session || return 1
  fi
  # GSettings in a keyfile of the case's own: no desktop's own setting reaches the program.
  config=$(mktemp -d)
  mkdir -p "$config/glib-2.0/settings" "$config/xdg-desktop-portal"
  printf '[preferred]\ndefault=gtk\n' >"$config/xdg-desktop-portal/portals.conf"
  printf '[org/gnome/desktop/interface]\n' >"$config/glib-2.0/settings/keyfile"
  case $setting in
    Xft.dpi:*) xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi: ${setting#*:}" ;;
    text-scaling-factor:*) echo "text-scaling-factor=${setting#*:}" >>"$config/glib-2.0/settings/keyfile" ;;
  esac
  local status=0
  env GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$config" NUMORA_E2E_PAGE_ZOOM="$zoom" \
    NUMORA_E2E_PAGE_AREA="$area" "$@" "${run[@]}" "$program" --gtest_filter="$checks" || status=$?
  rm -rf "$config"
  return $status
}

# SESSION | SCREEN | SETTING | ENVIRONMENT | GTK 3's ZOOM AREA | GTK 4's ZOOM AREA. GTK 4 reads no
# GDK_DPI_SCALE; X11's HiDPI setting (Xft.dpi in device pixels) zooms neither backend twice.
while IFS='|' read -r session screen setting environment gtk3 gtk4; do
  [[ -z $session ]] && continue
  expected=$gtk3
  [[ $backend == gtk4 ]] && expected=$gtk4
  read -r zoom area <<<"$expected"
  read -r -a variables <<<"$environment"
  what="$session $screen, ${setting:-no setting} ${environment}"
  echo "# $what: zoom $zoom, page area $area"
  if (run_case "$session" "$screen" "$setting" "$zoom" "$area" "${variables[@]}"); then
    echo "ok - $what"
  else
    echo "not ok - $what"
    FAILED=1
  fi
done <<'CASES'
x|1920x1200|Xft.dpi:144||1.5 975x1080|1.5 975x1080
x|1280x1024|Xft.dpi:144||1.5 capped|1.5 capped
x|1920x1200||GDK_DPI_SCALE=1.5|1.5 975x1080|1 650x720
x|2600x1700|Xft.dpi:192|GDK_SCALE=2 GDK_DPI_SCALE=0.5|1 650x720|1 650x720
x|2600x1700||GDK_SCALE=2|1 650x720|1 650x720
x|2000x2400|Xft.dpi:288|GDK_SCALE=2 GDK_DPI_SCALE=0.5|1.5 975x1080|1.5 975x1080
wayland|1920x1300|text-scaling-factor:1.5||1.5 975x1080|1.5 975x1080
wayland|1280x1024|text-scaling-factor:1.5||1.5 capped|1.5 capped
CASES
exit $FAILED
