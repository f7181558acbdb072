#!/usr/bin/env bash
# The program under whatever session bus the environment names. Every start shows its page with
# the window up within about a second more than a normal start, closes with status 0 and leaves
# no process behind, and no start runs dbus-launch (one that only notes its calls comes first on
# PATH). One line on standard error says why the program runs on its own where no bus answers or
# the name is not to be had; nothing is said where a bus answers. A second start hands over to
# the first wherever a bus answers, the user's own bus included. A host name the resolver never
# answers for holds no start up either (the shim, a preload library, plays that resolver).
#   bus_addresses_test.sh PATH-TO-NUMORA APP-ID PATH-TO-SESSION-FAULTS-SHIM
set -u
numora=$1
app_id=$2
shim=$3
FAULT_ENV=()
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0
scratch=$(mktemp -d)
HELPERS=()
start_x_session --wm
trap 'kill -CONT "${HELPERS[@]}" 2>/dev/null; kill "${HELPERS[@]}" 2>/dev/null; stop_x_session; rm -rf "$scratch"' EXIT
own_bus=$DBUS_SESSION_BUS_ADDRESS
own_socket=${own_bus#unix:path=}
own_socket=${own_socket%%,*}

now_ms() { date +%s%3N; }

# A bus listening at SOCKET, as the session's own; NAME, when given, is one nobody may own there.
start_bus() {  # start_bus SOCKET [NAME]
  local deny=
  [[ -n ${2:-} ]] && deny="<deny own=\"$2\"/>"
  cat >"$1.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    $deny
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$1.conf" --nofork --nopidfile >/dev/null 2>&1 &
  HELPERS+=("$!")
  for _ in $(seq 100); do [[ -S $1 ]] && return 0; sleep 0.1; done
  echo "the bus at $1 did not start within 10 s" >&2
  exit 1
}

# Waits up to 10 s for FILE to hold a line; prints it.
first_line() {
  for _ in $(seq 100); do [[ -s $1 ]] && break; sleep 0.1; done
  head -n1 "$1"
}

mkdir "$scratch/bin"
cat >"$scratch/bin/dbus-launch" <<STUB
#!/bin/sh
echo "\$PPID \$*" >>"$scratch/dbus-launch.calls"
exit 1
STUB
chmod +x "$scratch/bin/dbus-launch"

# A socket file with nobody behind it, a loopback port nobody listens on, and one where every
# connection is taken and never answered.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$scratch/dead"
# shellcheck disable=SC2034  # named in the cases below
closed_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
/usr/bin/python3 -c '
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(64)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])' >"$scratch/silent.port" &
HELPERS+=("$!")
silent_port=$(first_line "$scratch/silent.port")
silent="tcp:host=127.0.0.1,port=$silent_port"
slow=
for _ in $(seq 20); do slow+="$silent;"; done

# One that takes the connection and the client's credentials, then never answers the Hello.
/usr/bin/python3 -c '
import socket, sys, threading
def serve(connection):
    with connection, connection.makefile("rb") as lines:
        for line in lines:
            line = line.lstrip(b"\0").strip()
            if line == b"AUTH":
                connection.sendall(b"REJECTED EXTERNAL\r\n")
            elif line.startswith(b"AUTH "):
                connection.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line == b"NEGOTIATE_UNIX_FD":
                connection.sendall(b"AGREE_UNIX_FD\r\n")
            elif line == b"BEGIN":
                while connection.recv(4096):
                    pass
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(64)
while True:
    threading.Thread(target=serve, args=(s.accept()[0],), daemon=True).start()' "$scratch/no-hello" &
HELPERS+=("$!")
for _ in $(seq 100); do [[ -S $scratch/no-hello ]] && break; sleep 0.1; done

# A bus that refuses the application's name, as the system bus does; a frozen one.
start_bus "$scratch/policy-bus" "$app_id"
start_bus "$scratch/frozen-bus"
kill -STOP "${HELPERS[-1]}"

# The runtime folders: none with a bus, a link to a live bus where the user bus would be, a live
# bus socket of another user's there, and a live user bus.
mkdir -m 700 "$scratch"/runtime-{none,link,foreign,live}
ln -s "$own_socket" "$scratch/runtime-link/bus"
start_bus "$scratch/runtime-foreign/bus"
# Only root can give a socket to another user; a user's own run leaves that case out.
foreign_socket=no
chown 65534 "$scratch/runtime-foreign/bus" 2>/dev/null && foreign_socket=yes
start_bus "$scratch/runtime-live/bus"

# Another program holding the name on the session's own bus, for the last cases.
hold_name() {
  /usr/bin/python3 -c '
import sys
from gi.repository import Gio, GLib
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, sys.argv[1], Gio.BusNameOwnerFlags.NONE,
                 None, lambda *a: print("owned", flush=True), lambda *a: loop.quit())
loop.run()' "$app_id" >"$scratch/holder.log" 2>&1 &
  HELPERS+=("$!")
  [[ $(first_line "$scratch/holder.log") == owned ]] || check "another program holds $app_id" yes no
}

# launch NAME ADDRESS|unset RUNTIME: starts the program in the background (APP_PID) with that
# bus, that runtime folder and the dbus-launch above, marked as NAME's; its output in NAME.log.
launch() {
  local environment=(env -u DBUS_SESSION_BUS_ADDRESS "NUMORA_BUS_CASE=$1"
    "PATH=$scratch/bin:$PATH" "XDG_RUNTIME_DIR=$scratch/runtime-$3")
  [[ $2 == unset ]] || environment+=("DBUS_SESSION_BUS_ADDRESS=$2")
  "${environment[@]}" ${FAULT_ENV[@]+"${FAULT_ENV[@]}"} "$numora" >>"$scratch/$1.log" 2>&1 &
  APP_PID=$!
}

# Sets WINDOW_MS to the time from now until a window is up (empty when none came).
time_to_window() {
  local started
  started=$(now_ms)
  WINDOW_MS=
  wait_for_window Numora && WINDOW_MS=$(($(now_ms) - started))
}

within_bound() {  # within_bound MS [BOUND]
  echo "# ${1:-no} ms" >&2
  if [[ -n $1 ]] && (($1 <= ${2:-$bound})); then echo yes; else echo "no (${1:-none})"; fi
}

# What every case ends with: the lines said (EXPECTED: the words after "Numora: " that each
# start says, "-" for none), nothing left running and no dbus-launch run.
finish() {  # finish NAME EXPECTED STARTS FAILED-BEFORE
  local said left
  said=$(grep -c '^Numora: ' "$scratch/$1.log")
  if [[ $2 == - ]]; then
    check "$1: says nothing" 0 "$said"
  else
    check "$1: says '$2'" "$3 $3" "$said $(grep -c "^Numora: $2" "$scratch/$1.log")"
  fi
  for _ in $(seq 100); do
    left=$(marked_processes "NUMORA_BUS_CASE=$1")
    [[ -z $left ]] && break
    sleep 0.1
  done
  check "$1: no process is left" "" "$(echo "$left" | xargs -r ps -o comm= -p)"
  check "$1: dbus-launch is never run" "" "$(cat "$scratch/dbus-launch.calls" 2>/dev/null)"
  rm -f "$scratch/dbus-launch.calls"
  if ((FAILED != $4)); then sed "s/^/#   /" "$scratch/$1.log"; fi
}

# One start: the page is drawn, the window is up in time, closing ends it with status 0.
one_start() {  # one_start NAME ADDRESS|unset RUNTIME EXPECTED
  local id failed_before=$FAILED
  launch "$1" "$2" "$3"
  time_to_window
  check "$1: the window is up within $bound ms" yes "$(within_bound "$WINDOW_MS")"
  id=$(window_ids Numora | head -n1)
  if [[ -n $id ]] && wait_for_ink "$id"; then
    check "$1: the page is drawn" yes yes
  else
    check "$1: the page is drawn" yes no
  fi
  check_sandbox "$APP_PID" "$scratch/$1.log"
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
  APP_PID=
  check "$1: closing ends it with status 0" 0 "$EXIT_STATUS"
  finish "$1" "$4" 1 "$failed_before"
}

# WINDOWS windows are open; closing them ends each of PIDS with status 0.
close_each() {  # close_each NAME WINDOWS PIDS...
  local name=$1 expected=$2 windows pid
  shift 2
  windows=$(window_ids Numora | grep -c .)
  check "$name: $expected window(s) after two starts" "$expected" "$windows"
  for _ in $(seq "$windows"); do wmctrl -c Numora; sleep 0.3; done
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null || continue
    wait_for_exit "$pid"
    check "$name: closing ends each with status 0" 0 "$EXIT_STATUS"
  done
}

# Two starts: WINDOWS windows (1: the second hands over and ends with status 0 in the time a
# start takes; 2: each runs on its own), then closing ends every one with status 0.
two_starts() {  # two_starts NAME ADDRESS|unset RUNTIME WINDOWS EXPECTED
  local first second failed_before=$FAILED
  launch "$1" "$2" "$3"
  first=$APP_PID
  time_to_window
  check "$1: the first window is up within $bound ms" yes "$(within_bound "$WINDOW_MS")"
  local started
  started=$(now_ms)
  launch "$1" "$2" "$3"
  second=$APP_PID
  APP_PID=
  if (($4 == 1)); then
    wait_for_exit "$second"
    check "$1: the second start hands over within $bound ms" yes "$(within_bound $(($(now_ms) - started)))"
    check "$1: the second start ends with status 0" 0 "$EXIT_STATUS"
  else
    for _ in $(seq 100); do (($(window_ids Numora | grep -c .) >= 2)) && break; sleep 0.1; done
    check "$1: the second window is up within $bound ms" yes "$(within_bound $(($(now_ms) - started)))"
  fi
  close_each "$1" "$4" "$first" "$second"
  finish "$1" "$5" "$4" "$failed_before"
}

# A normal start after a first one that warms the caches, twice: the slower gives the bound for
# every start below. The mark reaches each of the program's processes (the UI, network and web
# processes, and bubblewrap around the last).
normal=0
for run in 0 1 2; do
  launch normal "$own_bus" none
  time_to_window
  ((run > 0 && ${WINDOW_MS:-60000} > normal)) && normal=${WINDOW_MS:-60000}
  if ((run == 2)); then
    wait_for_ink "$(window_ids Numora | head -n1)"
    marked=$(marked_processes NUMORA_BUS_CASE=normal | grep -c .)
    check "a start's processes carry its mark" yes "$( ((marked >= 3)) && echo yes || echo "$marked")"
  fi
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
done
APP_PID=
bound=$((normal + 1000))
echo "# a normal start: the window after $normal ms"

while IFS='|' read -r name address runtime expected; do
  if [[ $runtime == foreign && $foreign_socket == no ]]; then
    echo "# $name: left out, not run as root (no socket of another user's can be made)"
    continue
  fi
  one_start "$name" "$(eval echo "\"$address\"")" "$runtime" "$expected"
done <<'CASES'
reachable|$own_bus|none|-
good-first|$own_bus;unix:path=$scratch/missing|none|-
good-last|unix:path=$scratch/missing;$own_bus|none|-
good-after-slow|$slow$own_bus|none|-
user-bus|unset|live|-
unset|unset|none|no session bus answers
empty||none|no session bus answers
no-folder|unix:path=/nonexistent-numora-folder/bus|none|no session bus answers
no-socket|unix:path=$scratch/missing|none|no session bus answers
nobody-listens|unix:path=$scratch/dead|none|no session bus answers
tcp-refused|tcp:host=127.0.0.1,port=$closed_port|none|no session bus answers
tcp-without-host|tcp:port=$closed_port|none|no session bus answers
garbage|garbage:%%;;x|none|no session bus answers
frozen|unix:path=$scratch/frozen-bus|none|no session bus answers
no-hello|unix:path=$scratch/no-hello|none|no session bus answers
good-after-no-hello|unix:path=$scratch/no-hello;$own_bus|none|-
tcp-refused-by-name|tcp:host=localhost,port=$closed_port|none|no session bus answers
good-after-silent-by-name|tcp:host=localhost,port=$silent_port;$own_bus|none|-
silent-tcp|$silent|none|no session bus answers
many-slow|$slow|none|no session bus answers
user-bus-a-link|unset|link|no session bus answers
user-bus-not-own|unset|foreign|no session bus answers
no-bus-asked-for|disabled:|live|no session bus answers
name-refused|unix:path=$scratch/policy-bus|none|the session bus refused the name
CASES

# The name the resolver never answers for, first or alone: the start keeps the deadline, and its
# line says what it waited for.
FAULT_ENV=("LD_PRELOAD=$shim" NUMORA_FAULT_SILENT_NAME=numora-silent.invalid)
while IFS='|' read -r name address runtime expected; do
  one_start "$name" "$(eval echo "\"$address\"")" "$runtime" "$expected"
  if [[ $expected != - ]]; then
    check "$name: the line names the lookup" 1 \
      "$(grep -c 'numora-silent.invalid was not resolved within 500 ms' "$scratch/$name.log")"
  fi
done <<'CASES'
silent-resolver|tcp:host=numora-silent.invalid,port=$closed_port|none|no session bus answers
good-after-silent-resolver|tcp:host=numora-silent.invalid,port=$closed_port;$own_bus|none|-
CASES
FAULT_ENV=()

while IFS='|' read -r name address runtime windows expected; do
  two_starts "$name" "$(eval echo "\"$address\"")" "$runtime" "$windows" "$expected"
done <<'CASES'
one-instance|$own_bus|none|1|-
stale-beside-user-bus|unix:path=$scratch/missing|live|1|-
no-bus|unix:path=$scratch/missing|none|2|no session bus answers
CASES

# A first instance that is stopped, as a frozen one would be: the second start opens a window of
# its own within the usual bound and the second it waits for an answer, and says that the
# running Numora does not answer; once the first goes on, each closes with status 0.
frozen_first() {  # frozen_first NAME
  local first second started failed_before=$FAILED
  launch "$1" "$own_bus" none
  first=$APP_PID
  time_to_window
  wait_for_ink "$(window_ids Numora | head -n1)"
  kill -STOP "$first"
  HELPERS+=("$first")  # continued on the way out, whatever happens
  started=$(now_ms)
  launch "$1" "$own_bus" none
  second=$APP_PID
  APP_PID=
  for _ in $(seq 300); do (($(window_ids Numora | grep -c .) >= 2)) && break; sleep 0.1; done
  check "$1: the second window is up within $((bound + 1000)) ms" yes \
    "$(within_bound $(($(now_ms) - started)) $((bound + 1000)))"
  kill -CONT "$first"
  close_each "$1" 2 "$first" "$second"
  finish "$1" "the running Numora does not answer" 1 "$failed_before"
}
frozen_first frozen-first

# A first instance that holds the name on the session's own bus, answers the question a second
# start asks it (its actions) ANSWERS times, and then freezes for good with the name held: its
# loop never turns again. Its pid in FAKE_PID.
fake_first() {  # fake_first ANSWERS
  /usr/bin/python3 -c '
import sys, time
from gi.repository import Gio, GLib
app_id, answers = sys.argv[1], int(sys.argv[2])
path = "/" + app_id.replace(".", "/").replace("-", "_")
actions = Gio.DBusNodeInfo.new_for_xml("""<node><interface name="org.gtk.Actions">
  <method name="DescribeAll"><arg type="a{s(bgav)}" direction="out"/></method>
</interface></node>""").interfaces[0]
def on_call(connection, sender, path, interface, method, parameters, invocation):
    global answers
    if answers == 0:
        while True:
            time.sleep(3600)
    answers -= 1
    invocation.return_value(GLib.Variant("(a{s(bgav)})", ({},)))
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, app_id, Gio.BusNameOwnerFlags.NONE,
                 lambda connection, name: connection.register_object(path, actions, on_call),
                 lambda *a: print("owned", flush=True), lambda *a: loop.quit())
loop.run()' "$app_id" "$1" >"$scratch/fake-first.log" 2>&1 &
  FAKE_PID=$!
  HELPERS+=("$FAKE_PID")
  [[ $(first_line "$scratch/fake-first.log") == owned ]] || check "a fake first instance holds $app_id" yes no
}

# Whenever the first freezes, before the second start's first question or after answering it,
# the second opens a window of its own within a bound far below GLib's 25 s wait for an answer,
# says that the running Numora does not answer, and closes with status 0.
while IFS='|' read -r name answers; do
  failed_before=$FAILED
  fake_first "$answers"
  started=$(now_ms)
  launch "$name" "$own_bus" none
  second=$APP_PID
  APP_PID=
  for _ in $(seq 300); do window_ids Numora | grep -q . && break; sleep 0.1; done
  check "$name: the second window is up within $((bound + 4000)) ms" yes \
    "$(within_bound $(($(now_ms) - started)) $((bound + 4000)))"
  close_each "$name" 1 "$second"
  finish "$name" "the running Numora does not answer" 1 "$failed_before"
  kill "$FAKE_PID"
  wait "$FAKE_PID" 2>/dev/null
done <<'CASES'
fake-frozen-at-once|0
fake-frozen-after-one-answer|1
CASES

hold_name
one_start name-taken "$own_bus" none "another program holds the name"
exit $FAILED
