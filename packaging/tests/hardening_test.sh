#!/usr/bin/env bash
# hardening-check on the shipped executable and on a probe built with the same flags.
#   hardening_test.sh CXX PROBE EXECUTABLE OBJECT-OR-ARCHIVE...
# Every line must say "yes", except where a check has nothing to find, each said here with why:
# - the executable has no copy of run-time length into a buffer of known size, so FORTIFY_SOURCE
#   leaves no checked call in it, and no stack allocation of run-time size, the only place
#   hardening-check looks for stack clash probes; the probe has both and must pass both checks;
# - control-flow protection is a mark in the ELF notes of each object: x86's CET (IBT, SHSTK),
#   which hardening-check calls "Control flow integrity", and arm64's BTI and PAC, which it calls
#   "Branch Protection" (from devscripts 2.25 on). It looks for both marks on every architecture,
#   so the other architecture's line says no;
# - an executable is marked only when every object linked into it is, the C start files included;
#   where those come unmarked (Debian 12's and 13's glibc on amd64), every object of ours must be.
set -u
cxx=$1 probe=$2 executable=$3
shift 3
FAILED=0

case $(uname -m) in
  x86_64) mark='x86 feature: IBT, SHSTK' line=' Control flow integrity' other=' Branch Protection' ;;
  aarch64) mark='AArch64 feature: BTI, PAC' line=' Branch Protection' other=' Control flow integrity' ;;
  *) mark='' ;;
esac
marked() { readelf -n "$1" 2>/dev/null | grep -q "$mark"; }
fail() { echo "not ok - $*"; FAILED=1; }

mark_possible=yes
if [[ -n $mark ]]; then
  for start in Scrt1.o crti.o crtn.o; do
    file=$("$cxx" -print-file-name="$start")
    if ! marked "$file"; then
      mark_possible=no
      echo "# $file has no mark '$mark', so no executable linked here can have one"
    fi
  done
else
  echo "# no control-flow protection mark on $(uname -m)"
fi

# check_binary FILE ALLOWED-LINE...: every result line is "yes" or one of the allowed lines.
check_binary() {
  local file=$1 report line
  shift
  report=$(hardening-check "$file" 2>&1)
  echo "$report"
  while IFS= read -r line; do
    [[ $line == "$file:" || $line =~ :\ yes ]] && continue
    local allowed=no exception
    for exception in "$@"; do
      [[ $line == "$exception" ]] && allowed=yes
    done
    if [[ $allowed == yes ]]; then
      echo "# allowed: $line"
    else
      fail "$file:$line"
    fi
  done <<<"$report"
}

unmarked=()
if [[ -z $mark ]]; then
  unmarked=(" Control flow integrity: no, not found!" " Branch Protection: no, not found!")
else
  unmarked=("$other: no, not found!")
  [[ $mark_possible == yes ]] || unmarked+=("$line: no, not found!")
fi
check_binary "$probe" "${unmarked[@]}"
check_binary "$executable" "${unmarked[@]}" \
  " Fortify Source functions: no, only unprotected functions found!" \
  " Fortify Source functions: unknown, no protectable libc functions used" \
  " Stack clash protection: unknown, no -fstack-clash-protection instructions found"

if [[ -n $mark ]]; then
  # Read here too, for a hardening-check that has no line for this architecture's mark.
  if [[ $mark_possible == yes ]]; then
    for file in "$probe" "$executable"; do
      if marked "$file"; then
        echo "ok - $file: marked '$mark'"
      else
        fail "$file: no mark '$mark'"
      fi
    done
  fi
  for input in "$@"; do
    # An archive lists each member under "File:"; a plain object has one note block.
    members=$(readelf -n "$input" | grep -c '^File: ') || true
    marks=$(readelf -n "$input" | grep -c "$mark") || true
    ((members > 0)) || members=1
    if ((marks == members)); then
      echo "ok - $input: all $members objects marked '$mark'"
    else
      fail "$input: $marks of $members objects marked '$mark'"
    fi
  done
fi

((FAILED)) || echo "ok - every protection hardening-check can see is there"
exit $FAILED
