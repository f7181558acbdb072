#!/usr/bin/env bash
# The Debian package: made by cpack, inspected with dpkg-deb, installed, started under Xvfb, removed.
#   package_test.sh build CPACK BUILD-DIR DEB-DIR   make DEB-DIR/numora_VERSION_ARCH.deb from the build tree
#   package_test.sh contents DEB-DIR VERSION        its control fields and its files
#   package_test.sh install DEB-DIR VERSION         install it, run /usr/bin/numora, close it, remove it
set -u
mode=$1
shift
FAILED=0
# check, and the private X server the install mode starts the program in.
source "$(dirname "$0")/../../shell/tests/e2e/xvfb_session.sh"

deb_file() {  # deb_file DEB-DIR VERSION
  echo "$1/numora_$2_$(dpkg --print-architecture).deb"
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
  echo ./usr/bin/numora
  echo ./usr/share/applications/lv.tarvik.Numora.desktop
  echo ./usr/share/doc/numora/copyright
  echo ./usr/share/icons/hicolor/scalable/apps/lv.tarvik.Numora.svg
  for size in 16 24 32 48 64 128 256 512; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/lv.tarvik.Numora.png"
  done
  echo ./usr/share/metainfo/lv.tarvik.Numora.metainfo.xml
}

inspect_package() {
  local deb version=$2
  deb=$(deb_file "$1" "$version")
  [[ -f $deb ]] || { echo "not ok - no package $deb"; ls "$1"; exit 1; }
  dpkg-deb --info "$deb"
  field() { dpkg-deb --field "$deb" "$1"; }
  check "package name" numora "$(field Package)"
  check "version" "$version" "$(field Version)"
  check "architecture" "$(dpkg --print-architecture)" "$(field Architecture)"
  check "section" utils "$(field Section)"
  check "maintainer is a name and an address" yes "$([[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] && echo yes || field Maintainer)"
  # dpkg-shlibdeps writes each library's package with the lowest version the executable needs.
  local depends
  depends=$(field Depends)
  for library in libc6 libstdc++6 libgtk-4-1 libwebkitgtk-6.0-4 libbrotli1; do
    check "Depends has $library with a version from the shared libraries" yes \
      "$(awk -F', ' -v want="$library (>= " '{ for (i = 1; i <= NF; i++) if (index($i, want) == 1) found = 1 }
        END { exit !found }' <<<"$depends" && echo yes || echo "$depends")"
  done

  local contents
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  check "the files in the package" "$(expected_files | sort)" \
    "$(awk '$1 ~ /^-/ { print $6 }' <<<"$contents" | sort)"
  check "every entry is owned by root" "" "$(awk '$2 != "root/root"' <<<"$contents")"
  check "nothing outside /usr" "" "$(awk '$6 !~ /^\.\/(usr\/.*)?$/' <<<"$contents")"
  check "the executable is mode 755" -rwxr-xr-x "$(awk '$6 == "./usr/bin/numora" { print $1 }' <<<"$contents")"
  check "the other files are mode 644" "" "$(awk '$1 ~ /^-/ && $6 != "./usr/bin/numora" && $1 != "-rw-r--r--"' <<<"$contents")"
}

# --- install: on this machine, as root or through sudo, one run at a time ---

as_root=()
INSTALLED=0
APP_PID=
work=

is_installed() { dpkg-query -W -f='${Status}' numora 2>/dev/null | grep -q 'ok installed'; }

remove_package() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive timeout 300 \
    apt-get remove -y -q -o DPkg::Lock::Timeout=120 numora >>"$work/apt.log" 2>&1
}

cleanup() {
  [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null
  APP_PID=
  declare -F stop_x_session >/dev/null && stop_x_session
  if ((INSTALLED)) && is_installed; then
    echo "# removing the package after a failure"
    remove_package || echo "not ok - could not remove numora; remove it by hand: apt-get remove numora"
  fi
  [[ -n $work ]] && rm -rf "$work"
}

install_and_run() {
  local deb version=$2
  deb=$(realpath "$(deb_file "$1" "$version")")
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

  # Two test runs on one machine would install and remove the same package under each other.
  exec 9>"${TMPDIR:-/tmp}/numora-package-test.lock"
  flock -w 900 9 || { echo "not ok - another package test kept the lock"; exit 1; }
  if is_installed || [[ -e /usr/bin/numora ]]; then
    echo "not ok - numora is already on this machine (a package or /usr/bin/numora); this test installs and removes it, so remove that first"
    exit 1
  fi

  INSTALLED=1
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive timeout 300 \
    apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 "$deb" >"$work/apt.log" 2>&1; then
    echo "not ok - apt-get install $deb:"
    cat "$work/apt.log"
    exit 1
  fi
  check "dpkg knows the package as installed" "install ok installed $version" \
    "$(dpkg-query -W -f='${Status} ${Version}' numora)"
  local listed
  listed=$(dpkg -L numora)
  for file in /usr/bin/numora /usr/share/applications/lv.tarvik.Numora.desktop \
    /usr/share/metainfo/lv.tarvik.Numora.metainfo.xml /usr/share/icons/hicolor/48x48/apps/lv.tarvik.Numora.png; do
    check "installed $file" yes "$(grep -qx "$file" <<<"$listed" && [[ -e $file ]] && echo yes || echo no)"
  done

  start_x_session --wm
  trap cleanup EXIT  # the session's own trap would leave the package behind

  /usr/bin/numora >"$work/numora.log" 2>&1 &
  APP_PID=$!
  wait_for_window Numora || FAILED=1
  check "the window is the installed program's" /usr/bin/numora "$(readlink "/proc/$APP_PID/exe")"
  local ids
  ids=$(window_ids Numora)
  check "exactly one window titled Numora" 1 "$(grep -c . <<<"$ids")"
  wait_for_ink "$(head -n1 <<<"$ids")" && check "the page is drawn" yes yes || FAILED=1
  wmctrl -c Numora
  wait_for_exit "$APP_PID"
  APP_PID=
  check "closing the window ends the installed program with status 0" 0 "$EXIT_STATUS"
  ((FAILED)) && cat "$work/numora.log"

  if remove_package; then
    INSTALLED=0
  else
    echo "not ok - apt-get remove numora:"
    cat "$work/apt.log"
    FAILED=1
  fi
  check "the package is gone" no "$(is_installed && echo yes || echo no)"
  check "its files are gone" no "$([[ -e /usr/bin/numora || -e /usr/share/applications/lv.tarvik.Numora.desktop ]] && echo yes || echo no)"
}

case $mode in
  build) build_package "$@" ;;
  contents) inspect_package "$@" ;;
  install) install_and_run "$@" ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
exit $FAILED
