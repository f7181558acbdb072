#!/usr/bin/env bash
# A private headless sway (wlroots, drawing on the CPU) with two outputs side by side, HEADLESS-1
# at scale 1 and HEADLESS-2 at scale 2, each 1280 x 1024 in layout pixels at that scale, and
# every window floating at its own size with no border. sway draws the title bar (server-side
# decorations) and has no keyboard or pointer. Ended on exit.
#
# Sourced: provides start_sway_session (exits 77 where sway cannot run at all, or draws no web
# view at all), stop_sway_session, sway (swaymsg), window_geometry and capture_window_of. The
# bare page window (BARE_PAGE_WINDOW, its path) tells whether sway draws a web view.

# shellcheck source-path=SCRIPTDIR source=wayland_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/wayland_session.sh"

# sway refuses to run as root: as root it runs as nobody, whose runtime folder this is then, and
# the test's own programs (as root) reach its sockets all the same.
SWAY_USER=65534

start_sway_session() {
  local as_user=() socket config
  if ! command -v sway >/dev/null || ! command -v grim >/dev/null; then
    echo "sway and grim are missing: scripts/install-deps test installs them" >&2
    return 1
  fi
  if (($(id -u) == 0)); then
    as_user=(setpriv --reuid="$SWAY_USER" --regid="$SWAY_USER" --clear-groups)
    if ! "${as_user[@]}" true 2>/dev/null; then
      echo "skipped: sway refuses to run as root, and this root cannot switch to another user" >&2
      exit 77
    fi
  fi
  # A runtime folder of its own (mktemp makes it 0700, as Wayland wants), the sway user's.
  SWAY_RUNTIME=$(mktemp -d)
  trap stop_sway_session EXIT
  config=$SWAY_RUNTIME/config
  # A floating window keeps the size the program asks for; the desktop stays black.
  printf '%s\n' 'xwayland disable' 'default_border none' 'default_floating_border none' \
    'for_window [app_id=".*"] floating enable' \
    'output HEADLESS-1 mode 1280x1024 position 0 0 scale 1' \
    'output HEADLESS-2 mode 2560x2048 position 1280 0 scale 2' >"$config"
  ((${#as_user[@]})) && chown -R "$SWAY_USER:$SWAY_USER" "$SWAY_RUNTIME"
  # Nothing of the caller's session reaches it: no display, no bus, no home.
  "${as_user[@]}" env -i PATH="$PATH" XDG_RUNTIME_DIR="$SWAY_RUNTIME" WLR_BACKENDS=headless \
    WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$config" >"$SWAY_RUNTIME/sway.log" 2>&1 &
  SWAY_PID=$!
  # A bound for a busy machine, not a timing.
  for _ in $(seq 100); do
    socket=$(find "$SWAY_RUNTIME" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n1)
    SWAYSOCK=$(find "$SWAY_RUNTIME" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
    [[ -n $socket && -n $SWAYSOCK ]] && break
    kill -0 "$SWAY_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $socket || -z $SWAYSOCK ]] || ! kill -0 "$SWAY_PID" 2>/dev/null; then
    echo "sway did not open its sockets within 10 s; its log:" >&2
    cat "$SWAY_RUNTIME/sway.log" >&2
    return 1
  fi
  export SWAYSOCK
  use_wayland_display "$SWAY_RUNTIME" "$socket"
  skip_unless_web_views_drawn
}

# Where sway shows a bare web view of the same stack blank (sway 1.12 with WebKitGTK 6.0 on the
# CPU), no test of the program's window can pass, whatever the program does: skipped, with why.
skip_unless_web_views_drawn() {
  local shot=$SWAY_RUNTIME/bare.png means='' drawn=0 deadline=$((SECONDS + 30))
  if [[ ! -x ${BARE_PAGE_WINDOW:-} ]]; then
    echo "BARE_PAGE_WINDOW must name the bare page window" >&2
    return 1
  fi
  sway focus output HEADLESS-1
  start_program "$SWAY_RUNTIME/bare.log" "$BARE_PAGE_WINDOW" \
    'data:text/html,<body style="background:%23f00">' || return 1
  while ((SECONDS < deadline)); do
    if capture_window_of "$PROGRAM_PID" "$shot"; then
      means=$(convert "$shot" -format '%[fx:mean.r] %[fx:mean.g]' info: 2>/dev/null)
      awk -v r="${means% *}" -v g="${means#* }" 'BEGIN { exit !(r > 0.5 && g < 0.5) }' &&
        { drawn=1; break; }
    fi
    sleep 0.5
  done
  end_program
  if ((!drawn)); then
    echo "skipped: $(sway --version 2>&1) leaves a bare web view of this WebKitGTK blank" \
      "(a red page captured with red and green means ${means:-of no capture})" >&2
    exit 77
  fi
}

stop_sway_session() { stop_compositor_session "${SWAY_PID:-}" "${SWAY_RUNTIME:-}"; }

# swaymsg COMMAND..., its answer dropped; fails when sway refused the command.
sway() { swaymsg -- "$@" >/dev/null; }

# "X Y WIDTH HEIGHT OUTPUT SCALE" of PID's window, X and Y in layout pixels; nothing while it
# has none.
window_geometry() {  # window_geometry PID
  { swaymsg -t get_outputs && swaymsg -t get_tree; } 2>/dev/null | python3 -c '
import json, sys
decoder, text, documents = json.JSONDecoder(), sys.stdin.read(), []
while text.strip():
    document, end = decoder.raw_decode(text.lstrip())
    documents.append(document)
    text = text.lstrip()[end:]
outputs, tree = documents
scales = {output["name"]: output["scale"] for output in outputs}
def walk(node, output):
    if node.get("type") == "output":
        output = node["name"]
    if node.get("pid") == int(sys.argv[1]):
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"], output, int(scales[output]))
        sys.exit()
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child, output)
walk(tree, None)
' "$1"
}

# PID's window as a PNG in FILE, in the pixels of the output it is on (grim would take the
# highest scale of all). Sets GEOMETRY as window_geometry prints it.
capture_window_of() {  # capture_window_of PID FILE
  GEOMETRY=$(window_geometry "$1")
  local x y width height scale
  read -r x y width height _ scale <<<"$GEOMETRY"
  [[ -n ${scale:-} ]] || return 1
  rm -f "$2"
  timeout 20 grim -s "$scale" -g "$x,$y ${width}x$height" "$2" 2>/dev/null && [[ -s $2 ]]
}
