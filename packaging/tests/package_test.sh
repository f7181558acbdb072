#!/usr/bin/env bash
# The Debian package: made by cpack, inspected with dpkg-deb and lintian, installed, started under
# Xvfb, removed. NAME, VERSION and APP-ID come from the build's identity.
#   package_test.sh build CPACK BUILD-DIR DEB-DIR            make DEB-DIR/NAME_VERSION_ARCH.deb
#   package_test.sh contents DEB-DIR NAME VERSION APP-ID TITLE     its control fields and its files
#   package_test.sh lintian DEB-DIR NAME VERSION APP-ID TITLE      lintian finds no error or warning
#   package_test.sh install DEB-DIR NAME VERSION APP-ID TITLE      install it, run it, close it, remove it
# The checks call small predicates through yes_if, and cleanup runs from a trap.
# shellcheck disable=SC2317,SC2329  # SC2329 is what shellcheck 0.11 calls it
set -u
mode=$1
shift
FAILED=0
# check, and the private X server the install mode starts the program in.
# shellcheck source-path=SCRIPTDIR/../..
# shellcheck source=shell/tests/e2e/xvfb_session.sh
source "$(dirname "$0")/../../shell/tests/e2e/xvfb_session.sh"

yes_if() {  # yes_if COMMAND...: "yes" when the command succeeds, else "no"
  if "$@"; then echo yes; else echo no; fi
}

identity() {  # identity DEB-DIR NAME VERSION APP-ID: sets the globals below
  deb_dir=$1 name=$2 version=$3 app_id=$4
  deb="$deb_dir/${name}_${version}_$(dpkg --print-architecture).deb"
  [[ -f $deb ]] || { echo "not ok - no package $deb"; ls "$deb_dir"; exit 1; }
}

build_package() {
  local cpack=$1 build=$2 deb_dir=$3
  rm -rf "$deb_dir"
  mkdir -p "$deb_dir"
  if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$deb_dir" >"$deb_dir/cpack.log" 2>&1; then
    echo "not ok - cpack failed:"
    cat "$deb_dir/cpack.log"
    exit 1
  fi
  rm -rf "$deb_dir/_CPack_Packages"
  ls "$deb_dir"/*.deb
}

# What the package must hold, and nothing else: regular files under /usr.
expected_files() {
  echo "./usr/bin/$name"
  echo "./usr/share/applications/$app_id.desktop"
  echo "./usr/share/doc/$name/changelog.gz"
  echo "./usr/share/doc/$name/copyright"
  echo "./usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  for size in 16 24 32 48 64 128 256 512; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
  echo "./usr/share/man/man1/$name.1.gz"
  echo "./usr/share/metainfo/$app_id.metainfo.xml"
}

is_name_and_address() { [[ $1 =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]]; }

has_library_dependency() {  # has_library_dependency DEPENDS LIBRARY
  awk -F', ' -v want="$2 (>= " '{ for (i = 1; i <= NF; i++) if (index($i, want) == 1) found = 1 }
    END { exit !found }' <<<"$1"
}

# The copyright file's paragraph whose Files field names jQuery, and the License paragraphs.
copyright_paragraph() {  # copyright_paragraph FILE FIELD PATTERN: paragraphs whose FIELD matches
  awk -v RS= -v field="$2" -v pattern="$3" '{
    n = split($0, lines, "\n")
    for (i = 1; i <= n; i++) if (index(lines[i], field ": ") == 1 && lines[i] ~ pattern) { print; print ""; next }
  }' "$1"
}

inspect_package() {
  identity "$@"
  dpkg-deb --info "$deb"
  field() { dpkg-deb --field "$deb" "$1"; }
  check "package name" "$name" "$(field Package)"
  check "version" "$version" "$(field Version)"
  check "architecture" "$(dpkg --print-architecture)" "$(field Architecture)"
  check "section" utils "$(field Section)"
  check "maintainer is a name and an address" yes "$(yes_if is_name_and_address "$(field Maintainer)")"
  # dpkg-shlibdeps writes each library's package with the lowest version the executable needs.
  local depends
  depends=$(field Depends)
  # NUMORA_BACKEND_PACKAGES: the GTK and WebKitGTK packages of the backend the build chose.
  local library
  for library in libc6 libstdc++6 ${NUMORA_BACKEND_PACKAGES:?} libbrotli1; do
    check "Depends has $library with a version from the shared libraries ($depends)" yes \
      "$(yes_if has_library_dependency "$depends" "$library")"
  done
  check "Depends has the page's font, fonts-roboto ($depends)" yes \
    "$(yes_if grep -Eq '(^|, )fonts-roboto(,|$| )' <<<"$depends")"

  local contents
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  check "the files in the package" "$(expected_files | sort)" \
    "$(awk '$1 ~ /^-/ { print $6 }' <<<"$contents" | sort)"
  check "every entry is owned by root" "" "$(awk '$2 != "root/root"' <<<"$contents")"
  check "nothing outside /usr" "" "$(awk '$6 !~ /^\.\/(usr\/.*)?$/' <<<"$contents")"
  check "the executable is mode 755" -rwxr-xr-x "$(awk -v exe="./usr/bin/$name" '$6 == exe { print $1 }' <<<"$contents")"
  check "the other files are mode 644" "" \
    "$(awk -v exe="./usr/bin/$name" '$1 ~ /^-/ && $6 != exe && $1 != "-rw-r--r--"' <<<"$contents")"
  # Whatever the umask of whoever built it (Debian 13's logins have 002).
  check "every folder is mode 755" "" "$(awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' <<<"$contents")"

  local unpacked
  unpacked=$(mktemp -d)
  dpkg-deb --extract "$deb" "$unpacked"
  check "the shipped executable has no .comment section" no \
    "$(yes_if grep -q ' \.comment ' <(readelf -S -W "$unpacked/usr/bin/$name"))"
  check "the shipped executable keeps its build id" yes \
    "$(yes_if grep -q 'Build ID' <(readelf -n "$unpacked/usr/bin/$name"))"
  gzip -dc "$unpacked/usr/share/doc/$name/changelog.gz" >"$unpacked/changelog"
  check "the changelog's newest entry is this version" "$version" \
    "$(dpkg-parsechangelog -l "$unpacked/changelog" -S Version)"
  check "the manual page is section 1 of $name" yes \
    "$(yes_if grep -q "^\.TH ${name^^} 1 " <(gzip -dc "$unpacked/usr/share/man/man1/$name.1.gz"))"

  local copyright="$unpacked/usr/share/doc/$name/copyright" jquery
  check "the copyright file is machine-readable" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$(head -n1 "$copyright")"
  jquery=$(copyright_paragraph "$copyright" Files jquery)
  check "the copyright file has a paragraph for the embedded jQuery, with its copyright holder" yes \
    "$(yes_if grep -q '^Copyright: OpenJS Foundation and other contributors' <<<"$jquery")"
  local licence
  while read -r licence; do
    check "the licence $licence of a Files paragraph has its text" yes \
      "$(yes_if grep -q 'Permission is hereby granted' <(copyright_paragraph "$copyright" License "^License: $licence\$"))"
  done < <(copyright_paragraph "$copyright" Files . | sed -n 's/^License: //p' | sort -u)
  rm -rf "$unpacked"
}

# Informational tags lintian may give, each as [tag]="the reason it stays".
declare -A ALLOWED_INFO=(
  [hardening-no-fortify-functions]="every copy into a buffer of fixed size checks its length first, so FORTIFY_SOURCE has no call left to check; hardening_test.sh shows it is on"
)

lint_package() {
  identity "$@"
  local report tag line
  local status
  report=$(lintian --display-info --tag-display-limit 0 --color never "$deb" 2>&1)
  status=$?
  echo "$report"
  # 0: nothing at the failing level, 1: errors; anything else is lintian itself failing.
  if ((status > 1)); then echo "not ok - lintian ended with status $status"; FAILED=1; fi
  while IFS= read -r line; do
    [[ $line =~ ^([EWIX]):\ [^:]+:\ ([^ ]+) ]] || continue
    tag=${BASH_REMATCH[2]}
    case ${BASH_REMATCH[1]} in
      E | W) echo "not ok - lintian: $line"; FAILED=1 ;;
      *)
        if [[ -n ${ALLOWED_INFO[$tag]:-} ]]; then
          echo "# allowed: $tag (${ALLOWED_INFO[$tag]})"
        else
          echo "not ok - lintian gives $tag, not in the allowed list: $line"
          FAILED=1
        fi ;;
    esac
  done <<<"$report"
  ((FAILED)) || echo "ok - lintian finds no error or warning"
}

# --- install: on this machine, as root or through sudo, one run at a time ---

as_root=()
INSTALLED=0
APP_PID=
work=
install_mark=/var/tmp/numora-package-test.installed

is_installed() { dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'ok installed'; }

remove_package() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive timeout 240 \
    apt-get remove -y -q -o DPkg::Lock::Timeout=120 "$name" >>"$work/apt.log" 2>&1
}

cleanup() {
  if [[ -n $APP_PID ]]; then kill "$APP_PID" 2>/dev/null; fi
  APP_PID=
  if declare -F stop_x_session >/dev/null; then stop_x_session; fi
  if ((INSTALLED)) && is_installed; then
    echo "# removing the package after a failure"
    if remove_package; then
      rm -f "$install_mark"
    else
      echo "not ok - could not remove $name; remove it by hand: apt-get remove $name"
    fi
  fi
  if [[ -n $work ]]; then rm -rf "$work"; fi
}

installed_and_listed() {  # installed_and_listed LISTING FILE
  grep -qx "$2" <<<"$1" && [[ -e $2 ]]
}

install_and_run() {
  identity "$@"
  local title=$5 executable="/usr/bin/$2"
  deb=$(realpath "$deb")
  if [[ $(id -u) -ne 0 ]]; then
    if sudo -n true 2>/dev/null; then
      as_root=(sudo -n)
    else
      echo "skipped: installing the package needs root or sudo without a password"
      exit 77
    fi
  fi
  work=$(mktemp -d)
  trap cleanup EXIT
  trap 'exit 130' INT TERM

  # Two test runs on one machine would install and remove the same package under each other. The
  # waits below (lock, install, window, removal) add up to less than ctest's limit on this test,
  # so that it always ends by itself and removes what it installed.
  exec 9>"${TMPDIR:-/tmp}/numora-package-test.lock"
  flock -w 480 9 || { echo "not ok - another package test kept the lock for 8 minutes"; exit 1; }
  # A run that was killed (no trap runs on SIGKILL) leaves its mark beside what it installed:
  # that package is this test's to remove, never one the machine's owner installed.
  if [[ -e $install_mark ]] && is_installed; then
    echo "# removing the package an earlier, interrupted run of this test left installed"
    remove_package || { echo "not ok - could not remove $name left by an earlier run"; exit 1; }
  fi
  rm -f "$install_mark"
  if is_installed || [[ -e $executable ]]; then
    echo "not ok - $name is already on this machine (a package or $executable); this test installs and removes it, so remove that first"
    exit 1
  fi

  INSTALLED=1
  : >"$install_mark"
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive timeout 240 \
    apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1; then
    echo "not ok - apt-get install $deb:"
    cat "$work/apt.log"
    exit 1
  fi
  check "dpkg knows the package as installed" "install ok installed $version" \
    "$(dpkg-query -W -f='${Status} ${Version}' "$name")"
  local listed
  listed=$(dpkg -L "$name")
  for file in "$executable" "/usr/share/applications/$app_id.desktop" \
    "/usr/share/metainfo/$app_id.metainfo.xml" "/usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "/usr/share/man/man1/$name.1.gz"; do
    check "installed $file" yes "$(yes_if installed_and_listed "$listed" "$file")"
  done
  check "man finds the manual page" "/usr/share/man/man1/$name.1.gz" "$(man -w "$name" 2>&1)"

  start_x_session --wm
  trap cleanup EXIT  # the session's own trap would leave the package behind

  "$executable" >"$work/numora.log" 2>&1 &
  APP_PID=$!
  if ! wait_for_window "$title"; then FAILED=1; fi
  check "the window is the installed program's" "$executable" "$(readlink "/proc/$APP_PID/exe")"
  local ids
  ids=$(window_ids "$title")
  check "exactly one window titled $title" 1 "$(grep -c . <<<"$ids")"
  check "the page is drawn" yes "$(yes_if wait_for_ink "$(head -n1 <<<"$ids")")"
  wmctrl -c "$title"
  wait_for_exit "$APP_PID"
  APP_PID=
  check "closing the window ends the installed program with status 0" 0 "$EXIT_STATUS"
  if ((FAILED)); then cat "$work/numora.log"; fi

  if remove_package; then
    INSTALLED=0
    rm -f "$install_mark"
  else
    echo "not ok - apt-get remove $name:"
    cat "$work/apt.log"
    FAILED=1
  fi
  check "the package is gone" no "$(yes_if is_installed)"
  check "its files are gone" no \
    "$(yes_if test -e "$executable" -o -e "/usr/share/applications/$app_id.desktop" -o -e "/usr/share/man/man1/$name.1.gz")"
}

case $mode in
  build) build_package "$@" ;;
  contents) inspect_package "$@" ;;
  lintian) lint_package "$@" ;;
  install) install_and_run "$@" ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
exit $FAILED
