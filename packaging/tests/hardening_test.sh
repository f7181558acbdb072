#!/usr/bin/env bash
# hardening-check on the shipped executable and on a probe built with the same flags.
#   hardening_test.sh CXX PROBE EXECUTABLE OBJECT-OR-ARCHIVE...
# Every line must say "yes", except where a check has nothing to find, each said here with why:
# - the executable has no copy of run-time length into a buffer of known size, so FORTIFY_SOURCE
#   leaves no checked call in it, and no stack allocation of run-time size, the only place
#   hardening-check looks for stack clash probes; the probe has both and must pass both checks;
# - an executable is marked for CET only when every object linked into it is, the C start files
#   included; where those come unmarked (Debian 12's glibc), every object of ours must be marked.
set -u
cxx=$1 probe=$2 executable=$3
shift 3
FAILED=0

marked() { readelf -n "$1" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; }
fail() { echo "not ok - $*"; FAILED=1; }

cet_possible=yes
if [[ $(uname -m) == x86_64 ]]; then
  for start in Scrt1.o crti.o crtn.o; do
    file=$("$cxx" -print-file-name="$start")
    if ! marked "$file"; then
      cet_possible=no
      echo "# $file has no CET mark, so no executable linked here can have one"
    fi
  done
else
  echo "# no CET on $(uname -m)"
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

no_cet=()
if [[ $cet_possible == no || $(uname -m) != x86_64 ]]; then
  no_cet=(" Control flow integrity: no, not found!")
fi
check_binary "$probe" "${no_cet[@]}"
check_binary "$executable" "${no_cet[@]}" \
  " Fortify Source functions: no, only unprotected functions found!" \
  " Fortify Source functions: unknown, no protectable libc functions used" \
  " Stack clash protection: unknown, no -fstack-clash-protection instructions found"

if [[ $(uname -m) == x86_64 ]]; then
  for input in "$@"; do
    # An archive lists each member under "File:"; a plain object has one note block.
    members=$(readelf -n "$input" | grep -c '^File: ') || true
    marks=$(readelf -n "$input" | grep -c 'x86 feature: IBT, SHSTK') || true
    ((members > 0)) || members=1
    if ((marks == members)); then
      echo "ok - $input: all $members objects marked for CET"
    else
      fail "$input: $marks of $members objects marked for CET"
    fi
  done
fi

((FAILED)) || echo "ok - every protection hardening-check can see is there"
exit $FAILED
