#!/usr/bin/env bash
# The page as the real window draws it, pixel for pixel: two runs of the program show the same
# picture in the page area, and it is the very picture that a bare window of the same stack
# (bare_page_window) draws of the same page files under the same rendering settings. A changed
# style, image or script of the page as the program serves it, or a setting of the shell that
# changes how the page is drawn, fails it.
#   pixels_test.sh PATH-TO-NUMORA PATH-TO-BARE-PAGE-WINDOW PAGE-DIR JQUERY
# No window manager: each window is exactly its own size at the same place, one at a time.
set -u
numora=$1
bare=$2
page_dir=$3
jquery=$4
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$here/xvfb_session.sh"
FAILED=0
work=$(mktemp -d)

# The page's files as the program embeds them: the page directory, and the offline jQuery copy at
# the path the program serves it under.
cp -r "$page_dir" "$work/page"
mkdir -p "$work/page/vendor"
cp "$jquery" "$work/page/vendor/jquery-3.7.1.min.js"

start_x_session || exit 1
trap 'stop_x_session; rm -rf "$work"' EXIT

# The page area of window ID (its bottom 650x720: the program's menu bar lies above it) as raw RGB.
page_area() {
  import -window "$1" ppm:- 2>/dev/null | convert ppm:- -gravity south -crop 650x720+0+0 +repage -depth 8 rgb:-
}
page_digest() { page_area "$1" | sha256sum | cut -d' ' -f1; }

# capture NAME TITLE COMMAND...: starts COMMAND with a session bus of its own, waits for its
# window TITLE to show the page and settle, saves the page area as NAME.rgb and ends the program.
capture() {
  local name=$1 title=$2 id pid before after stable
  shift 2
  dbus-run-session -- "$@" >"$work/$name.log" 2>&1 &
  APP_PID=$!
  if ! wait_for_window "$title"; then
    FAILED=1
  else
    id=$(window_ids "$title" | head -n1)
    if [[ -n $id ]] && wait_for_ink "$id"; then
      # Settled: the same digest in three captures a second apart, within about 30 s. (WebKit
      # shows its overlay scroll indicator for about a second after the load, then fades it.)
      before=$(page_digest "$id")
      stable=0
      for _ in $(seq 30); do
        sleep 1
        after=$(page_digest "$id")
        if [[ $after == "$before" ]]; then
          stable=$((stable + 1))
          ((stable == 2)) && break
        else
          stable=0
        fi
        before=$after
      done
      if ((stable == 2)); then
        page_area "$id" >"$work/$name.rgb"
      else
        echo "$name: the page area never stayed the same for a second" >&2
        FAILED=1
      fi
    else
      FAILED=1
    fi
    pid=$(xdotool getwindowpid "$id" 2>/dev/null)
    [[ -n $pid ]] && kill "$pid" 2>/dev/null
  fi
  wait_for_exit "$APP_PID"
  APP_PID=
}

# How many pixels of two captures differ, and where the first one is.
differing() {
  python3 - "$1" "$2" <<'EOF'
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
if len(a) != len(b):
    print(f"sizes differ: {len(a)} and {len(b)} bytes")
    sys.exit()
diff = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
where = f", the first at ({diff[0] % 650}, {diff[0] // 650})" if diff else ""
print(f"{len(diff)} pixels differ{where}")
EOF
}

capture numora-1 Numora "$numora"
capture numora-2 Numora "$numora"
capture bare "Bare page" "$bare" "file://$work/page/index.html"

same() {  # same DESCRIPTION A B
  if [[ -s $work/$2.rgb && -s $work/$3.rgb ]] && cmp -s "$work/$2.rgb" "$work/$3.rgb"; then
    check "$1" identical identical
  elif [[ -s $work/$2.rgb && -s $work/$3.rgb ]]; then
    check "$1" identical "$(differing "$work/$2.rgb" "$work/$3.rgb")"
  else
    check "$1" identical "no capture"
  fi
}
same "two runs of the program draw the same page area" numora-1 numora-2
same "the page area is what the bare window of the same stack draws of the page files" numora-1 bare
exit $FAILED
