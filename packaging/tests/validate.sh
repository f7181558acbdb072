#!/usr/bin/env bash
# Debian's own validators on the desktop entry and the AppStream metainfo; any remark fails.
#   validate.sh desktop FILE | validate.sh metainfo FILE
set -u
kind=$1 file=$2
case $kind in
  desktop)
    output=$(desktop-file-validate "$file" 2>&1)
    status=$?
    findings=$output  # silent for a clean file; hints exit 0 but still count here
    # SingleMainWindow is a key of Desktop Entry 1.5, which validators before
    # 0.27 (Debian 12 has 0.26) do not know yet; that one finding alone is let through there.
    validator=$(dpkg-query -W -f='${Version}' desktop-file-utils 2>/dev/null)
    if dpkg --compare-versions "${validator:-0}" lt 0.27; then
      unknown_key="$file: error: file contains key \"SingleMainWindow\" in group \"Desktop Entry\", but keys extending the format should start with \"X-\""
      if grep -qxF "$unknown_key" <<<"$findings"; then
        echo "# allowed with desktop-file-utils $validator, older than the key: $unknown_key"
        findings=$(grep -vxF "$unknown_key" <<<"$findings")
        if [[ -z $findings ]]; then status=0; fi
      fi
    fi ;;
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
