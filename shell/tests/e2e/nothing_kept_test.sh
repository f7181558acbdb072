#!/usr/bin/env bash
# Runs that calculate and close, with a home, XDG folders and a temporary folder of their own,
# under every kind of runtime folder a session may name: its own, none, one that is not there, a
# read-only one and another user's. Each run shows its page and ends with status 0; afterwards no
# file or folder is left anywhere in them but the platform's own (in a runtime folder of the
# user's own, dconf's runtime marker and the placeholder that every WebKit program's sandbox
# shares for the accessibility bus; fontconfig's cache), and the session's folder, where it is
# not the user's, is as it was.
#   nothing_kept_test.sh PATH-TO-NUMORA
set -u
numora=$1
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0

home=$(mktemp -d)
mkdir -p "$home"/{config,cache,data,state,runtime,readonly,tmp}
chmod 700 "$home/runtime"
chmod 500 "$home/readonly"
# Another user's folder that only that user can enter: made so as root, and as anyone else
# root's own home.
foreign=
if (($(id -u) == 0)); then
  foreign=$home/foreign
  mkdir -m 700 "$foreign" && chown 65534:65534 "$foreign"
elif [[ -d /root && ! -x /root ]]; then
  foreign=/root
fi
start_x_session --wm
trap 'stop_x_session; chmod -R u+rwx "$home"; rm -rf "$home"' EXIT

# The folders there at the start, and where the platform keeps its own.
made_here() {
  (cd "$home" && find . -mindepth 1 ! -path ./readonly) | grep -v -E \
    '^\./(config|cache|data|state|runtime|tmp)$|^\./foreign$|^\./cache/fontconfig(/|$)|^\./runtime/(dconf(/user)?|webkitgtk(/at-spi-bus)?)$' |
    sort
}

log=$(mktemp)
while IFS='|' read -r name runtime debug; do
  if [[ $runtime == foreign && -z $foreign ]]; then
    echo "# $name: left out, no folder of another user's here"
    continue
  fi
  # Each case from a clean home: nothing an earlier run left can hide what this one leaves.
  (cd "$home" && find config cache data state runtime tmp -mindepth 1 -delete)
  before=
  case $runtime in
    own) runtime=(XDG_RUNTIME_DIR="$home/runtime") ;;
    unset) runtime=(-u XDG_RUNTIME_DIR) ;;
    missing) runtime=(XDG_RUNTIME_DIR="$home/missing") ;;
    readonly) runtime=(XDG_RUNTIME_DIR="$home/readonly") ;;
    foreign)
      before=$(ls -la --time-style=full-iso "$foreign")
      runtime=(XDG_RUNTIME_DIR="$foreign")
      ;;
  esac
  flags=()
  [[ -n $debug ]] && flags=("$debug")
  env "${runtime[@]}" "${flags[@]}" HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    TMPDIR="$home/tmp" "$numora" >"$log" 2>&1 &
  APP_PID=$!
  if ! wait_for_window Numora; then
    check "$name: the window is up" yes no
    sed 's/^/#   /' "$log"
    wait "$APP_PID"
    APP_PID=
    continue
  fi
  id=$(window_ids Numora | head -n1)
  wait_for_ink "$id" || exit 1
  check_sandbox "$APP_PID" "$log"
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers Tab
  xdotool type --delay 20 "Anna Ozola"
  xdotool key --clearmodifiers Return
  sleep 0.5
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
  APP_PID=
  check "$name: ends with status 0" 0 "$EXIT_STATUS"
  check "$name: says nothing of GTK's switches" "" "$(grep -i -E 'unrecognized|GDK_' "$log")"
  check "$name: no file or folder is left behind" "" "$(made_here)"
  if [[ -n $before ]]; then
    check "$name: the other user's folder is as it was" "$before" \
      "$(ls -la --time-style=full-iso "$foreign")"
  fi
done <<'CASES'
own folder|own|
own folder, with a debugging flag of the user's own|own|GDK_DEBUG=default-settings
no runtime folder named|unset|
a runtime folder that is not there|missing|
a read-only runtime folder|readonly|
another user's runtime folder|foreign|
CASES

# No display but a Wayland one named in another user's folder: the program stops at once with one
# line that names the folder and why, and leaves nothing.
if [[ -n $foreign ]]; then
  env -u DISPLAY -u GDK_BACKEND WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR="$foreign" HOME="$home" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" TMPDIR="$home/tmp" \
    timeout 60 "$numora" >"$log" 2>&1
  check "no display: the program ends with status 1" 1 "$?"
  check "no display: one line, naming the folder" "1 1" \
    "$(grep -c . "$log") $(grep -c "^Numora: .*cannot open a display.*XDG_RUNTIME_DIR ($foreign)" "$log")"
  check "no display: nothing is left behind" "" "$(made_here)"
fi
rm -f "$log"
exit $FAILED
