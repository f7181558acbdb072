#!/usr/bin/env bash
# Runs that calculate and close, with a home and XDG folders of their own, one of them with no
# runtime folder (WebKit then keeps its sandbox's records in the cache folder): afterwards no
# file is left anywhere in them but the platform's own, dconf's and the GL shader cache.
#   nothing_kept_test.sh PATH-TO-NUMORA
set -u
numora=$1
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0

home=$(mktemp -d)
mkdir -p "$home"/{config,cache,data,state,runtime}
chmod 700 "$home/runtime"
start_x_session --wm
trap 'stop_x_session; rm -rf "$home"' EXIT

log=$(mktemp)
for run in 1 2 3; do
  runtime=(XDG_RUNTIME_DIR="$home/runtime")
  ((run == 3)) && runtime=(-u XDG_RUNTIME_DIR)
  # A debugging flag of the user's own must not bring GL back into the program.
  debug=()
  ((run == 2)) && debug=(GDK_DEBUG=default-settings)
  env "${runtime[@]}" "${debug[@]}" HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    "$numora" >"$log" 2>&1 &
  APP_PID=$!
  wait_for_window Numora || exit 1
  id=$(window_ids Numora | head -n1)
  wait_for_ink "$id" || exit 1
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers Tab
  xdotool type --delay 20 "Anna Ozola"
  xdotool key --clearmodifiers Return
  sleep 0.5
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
  APP_PID=
  check "run $run ends with status 0" 0 "$EXIT_STATUS"
  check "run $run says nothing of GTK's switches" "" "$(grep -i -E 'unrecognized|GDK_' "$log")"
done
rm -f "$log"

# Files, sockets and links alike. The platform's: the web process's GL shaders, dconf's settings
# and its runtime marker, and the empty placeholder that every WebKit program's sandbox shares for the
# accessibility bus (both in the cache folder when there is no runtime folder).
platform='^\./cache/mesa_shader_cache/|^\./config/dconf/user$|^\./(runtime|cache)/dconf/user$'
platform+='|^\./cache/webkitgtk/at-spi-bus$'
# fontconfig's own cache of a font folder changed since the system's cache was made (seen in a
# fresh Debian 13, where a package writes into /usr/share/fonts/X11/Type1 after the cache).
platform+='|^\./cache/fontconfig/'
left=$(cd "$home" && find . ! -type d | grep -v -E "$platform" | sort)
check "no file is left behind" "" "$left"
exit $FAILED
