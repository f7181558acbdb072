#!/usr/bin/env bash
# The program starts, shows its page and closes with status 0 whatever session bus the
# environment names: gone, unreachable, garbage, one that refuses the name, one where another
# program holds it. Where the bus cannot be used it says so in one line; where it can, nothing.
#   bus_addresses_test.sh PATH-TO-NUMORA APP-ID
set -u
numora=$1
app_id=$2
# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
FAILED=0
scratch=$(mktemp -d)
start_x_session --wm
trap 'kill ${HOLDER_PID:-} ${POLICY_BUS_PID:-} 2>/dev/null; stop_x_session; rm -rf "$scratch"' EXIT
own_bus=$DBUS_SESSION_BUS_ADDRESS

# A socket file with nobody behind it, and a loopback port nobody listens on.
/usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$scratch/dead"
closed_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# A bus whose policy lets nobody own the application's name, as the system bus does.
cat >"$scratch/policy.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$scratch/policy-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <deny own="$app_id"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$scratch/policy.conf" --nofork --nopidfile >/dev/null 2>&1 &
POLICY_BUS_PID=$!
for _ in $(seq 100); do [[ -S $scratch/policy-bus ]] && break; sleep 0.1; done
[[ -S $scratch/policy-bus ]] || check "the refusing bus started within 10 s" yes no

# starts NAME ADDRESS|unset EXPECTED-LINE: the program starts with that bus, shows its page,
# says (or does not say) that it runs unregistered, and closes with status 0.
starts() {
  local name=$1 address=$2 line=$3 log="$scratch/$1.log" id failed_before=$FAILED
  local environment=(env -u DBUS_SESSION_BUS_ADDRESS)
  [[ $address == unset ]] || environment+=("DBUS_SESSION_BUS_ADDRESS=$address")
  # A runtime folder of its own, with no user bus in it.
  environment+=("XDG_RUNTIME_DIR=$scratch/runtime-$1")
  mkdir -m 700 "$scratch/runtime-$1"
  "${environment[@]}" "$numora" >"$log" 2>&1 &
  APP_PID=$!
  if wait_for_window Numora && id=$(window_ids Numora | head -n1) && wait_for_ink "$id"; then
    check "$name: the page is drawn" yes yes
  else
    check "$name: the page is drawn" yes no
  fi
  check "$name: says it runs unregistered" "$line" "$(grep -c 'running as a single, unregistered instance' "$log")"
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
  APP_PID=
  check "$name: closing ends it with status 0" 0 "$EXIT_STATUS"
  if ((FAILED != failed_before)); then sed 's/^/#   /' "$log"; fi
}

# The addresses below are ones the program is expected to survive.
starts reachable "$own_bus" 0
# Another program holding the name on the session's own bus.
/usr/bin/python3 -c '
import sys
from gi.repository import Gio, GLib
loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, sys.argv[1], Gio.BusNameOwnerFlags.NONE,
                 None, lambda *a: print("owned", flush=True), lambda *a: loop.quit())
loop.run()' "$app_id" >"$scratch/holder.log" 2>&1 &
HOLDER_PID=$!
for _ in $(seq 100); do grep -q owned "$scratch/holder.log" && break; sleep 0.1; done
grep -q owned "$scratch/holder.log" || check "another program holds $app_id" yes no

starts unset unset 1
starts empty "" 1
starts no-folder "unix:path=/nonexistent-numora-folder/bus" 1
starts no-socket "unix:path=$scratch/missing" 1
starts nobody-listens "unix:path=$scratch/dead" 1
starts tcp-refused "tcp:host=127.0.0.1,port=$closed_port" 1
starts garbage 'garbage:%%;;x' 1
starts name-refused "unix:path=$scratch/policy-bus" 1
starts name-taken "$own_bus" 1
exit $FAILED
