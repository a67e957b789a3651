#!/usr/bin/env bash
# Inspects a Debian package of orbitweave with dpkg-deb and lints it; with
# --install also installs it with apt-get, runs the programs from PATH and
# removes it again.
#
#   packaging/check-package.sh [--install] orbitweave_1.0.0_amd64.deb
#
# Lintian's errors fail the check, its warnings and notes are printed. The
# install round trip needs root and refuses to run over an installed
# orbitweave. Exit status 0 when every check passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
install=false
if [ "${1:-}" = --install ]; then
  install=true
  shift
fi
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: packaging/check-package.sh [--install] PACKAGE.deb" >&2
  exit 2
fi
package=$(realpath "$1")
for tool in dpkg-deb lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-package: $tool is missing (apt-get install dpkg lintian)" >&2
    exit 1
  fi
done

. "$(dirname "$0")/checks.sh"
field() { dpkg-deb --field "$package" "$1"; }

check "the package is called orbitweave" test "$(field Package)" = orbitweave
version=$(field Version)
check "the file name is the Debian default" \
  test "$(basename "$package")" = "orbitweave_${version}_$(field Architecture).deb"
depends=$(field Depends)
check "Depends names SDL2's library: '$depends'" sh -c "echo '$depends' | grep -q 'libsdl2'"
check "Depends names libpng: '$depends'" sh -c "echo '$depends' | grep -q 'libpng'"
for name in Section Priority Maintainer Description; do
  check "the control file has a $name" test -n "$(field "$name")"
done

# Exactly the listed files, owned by root, with Debian's permissions.
listing=$(dpkg-deb --contents "$package")
expected=$(grep -v '^#' "$here/installed-files.txt" | sed 's|^|./usr/|' | sort)
actual=$(echo "$listing" | awk '$1 !~ /^d/ { print $6 }' | sort)
check "the package holds the files of installed-files.txt: $(diff <(echo "$expected") <(echo "$actual") | tr '\n' ' ')" \
  test "$expected" = "$actual"
check "every entry belongs to root" sh -c "! echo \"\$1\" | awk '{ print \$2 }' | grep -qv '^root/root$'" _ "$listing"
odd_modes=$(echo "$listing" | awk '
  $1 ~ /^d/ { if ($1 != "drwxr-xr-x") print $6; next }
  $6 ~ /^\.\/usr\/bin\// { if ($1 != "-rwxr-xr-x") print $6; next }
  { if ($1 != "-rw-r--r--") print $6 }')
check "directories and programs are 755, other files 644: $odd_modes" test -z "$odd_modes"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb --extract "$package" "$unpacked"
for program in orbitweave baanweving orbitweave-render; do
  check "$program is stripped" sh -c "file -b '$unpacked/usr/bin/$program' | grep -q ', stripped'"
done
check "the programs are hardened" "$here/check-hardening.sh" \
  "$unpacked/usr/bin/orbitweave" "$unpacked/usr/bin/baanweving" "$unpacked/usr/bin/orbitweave-render"

# Lintian refuses nothing as root but says so; that line is no finding.
lint=$(lintian --display-info --pedantic "$package" 2>&1 | grep -v '^running with root privileges' || true)
[ -n "$lint" ] && echo "$lint" | sed 's/^/lintian: /'
check "lintian reports no error" sh -c "! echo \"\$1\" | grep -q '^E:'" _ "$lint"

if $install; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "check-package: --install needs root" >&2
    exit 1
  fi
  if dpkg-query -W -f='${Status}' orbitweave 2>/dev/null | grep -q "install ok installed"; then
    echo "check-package: orbitweave is installed already; not touching it" >&2
    exit 1
  fi
  remove() { DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y orbitweave >/dev/null 2>&1 || true; }
  trap 'remove; rm -rf "$unpacked"' EXIT
  check "apt-get installs the package" \
    sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y '$package' >/dev/null 2>&1"
  for program in orbitweave baanweving orbitweave-render; do
    check "$program is on PATH in /usr/bin" test "$(command -v "$program")" = "/usr/bin/$program"
    # Without a display: --version must not need one.
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" --version </dev/null 2>&1 || echo "exit status $?")
    check "$program --version names $version: $output" sh -c "echo \"\$1\" | grep -q \"$version\$\"" _ "$output"
  done
  check "orbitweave-render draws from PATH" \
    sh -c "orbitweave-render --increment 50 --link --points 1000 --output '$unpacked/drawn.png' && file -b '$unpacked/drawn.png' | grep -q '^PNG image data, 640 x 480'"
  for entry in orbitweave baanweving; do
    check "the menu entry $entry.desktop exists" test -f "/usr/share/applications/$entry.desktop"
    check "man finds $entry" sh -c "man -w $entry >/dev/null 2>&1"
  done
  check "the icon is in the hicolor theme" test -f /usr/share/icons/hicolor/48x48/apps/orbitweave.png
  remove
  trap 'rm -rf "$unpacked"' EXIT
  check "apt-get removes the package" sh -c "! dpkg-query -W -f='\${Status}' orbitweave 2>/dev/null | grep -q 'install ok installed'"
  left=$(grep -v '^#' "$here/installed-files.txt" | while read -r file; do [ -e "/usr/$file" ] && echo "/usr/$file"; done || true)
  check "nothing of it is left: $left" test -z "$left"
fi

checks_done "package"
