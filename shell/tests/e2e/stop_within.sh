# shellcheck shell=bash
# Ending what a test session started, within a bound: SIGTERM first, SIGKILL for what outlasts
# the bound, said on standard error. Sourced by the session scripts.

# gone_within SECONDS PID...: whether every PID has ended within SECONDS.
gone_within() {
  local seconds=$1 pid living tenth
  shift
  for ((tenth = 0; tenth <= seconds * 10; tenth++)); do
    living=no
    for pid in "$@"; do
      kill -0 "$pid" 2>/dev/null && living=yes
    done
    [[ $living == yes ]] || return 0
    ((tenth < seconds * 10)) && sleep 0.1
  done
  return 1
}

# stop_within SECONDS PID...: asks each PID to end and kills those still there after SECONDS;
# an empty PID is none. It does not reap them: the caller's wait does, and returns at once for a
# killed process.
stop_within() {
  local seconds=$1 pid given=()
  shift
  for pid in "$@"; do
    [[ -n $pid ]] && given+=("$pid")
  done
  ((${#given[@]})) || return 0
  kill "${given[@]}" 2>/dev/null || true  # some may have ended already
  gone_within "$seconds" "${given[@]}" && return 0
  for pid in "${given[@]}"; do
    if kill -0 "$pid" 2>/dev/null; then
      echo "$(cat "/proc/$pid/comm" 2>/dev/null) $pid did not end within $seconds s of SIGTERM: killed" >&2
      kill -KILL "$pid" 2>/dev/null || true
    fi
  done
  return 0
}
