#!/usr/bin/env bash
# Debian's own validators on the desktop entry and the AppStream metainfo; any remark fails.
#   validate.sh desktop FILE | validate.sh metainfo FILE
set -u
kind=$1 file=$2
case $kind in
  desktop)
    output=$(desktop-file-validate "$file" 2>&1)
    status=$?
    findings=$output ;;  # silent for a clean file; hints exit 0 but still count here
  metainfo)
    output=$(appstreamcli validate --no-net --no-color "$file" 2>&1)
    status=$?
    findings=$(grep -E '^[EWI]: ' <<<"$output") ;;  # errors, warnings and infos; not pedantic remarks
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
if [[ $status -ne 0 || -n $findings ]]; then
  echo "not ok - $kind validation of $file (status $status):"
  echo "$output"
  exit 1
fi
echo "ok - $file passes the $kind validator without remarks"
