#!/usr/bin/env bash
# Installs a build into a staging folder, as the package holds it, and checks
# every file there with Debian's own tools.
#
#   packaging/check-install.sh BUILD_DIR VERSION
#
# Needs desktop-file-validate, appstreamcli, groff, mandoc, rsvg-convert, file, gzip and
# bash-completion's functions; a missing
# one is a failure, not a skip. $CMAKE, when set, is the cmake to install
# with. Exit status 0 when every check passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
version=$2

for tool in desktop-file-validate appstreamcli groff mandoc rsvg-convert file gzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-install: $tool is missing (apt-get install desktop-file-utils appstream groff-base mandoc librsvg2-bin file gzip)" >&2
    exit 1
  fi
done
bash_completion=/usr/share/bash-completion/bash_completion
if [ ! -f "$bash_completion" ]; then
  echo "check-install: $bash_completion is missing (apt-get install bash-completion)" >&2
  exit 1
fi

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix /usr >/dev/null
usr=$stage/usr

. "$(dirname "$0")/checks.sh"

# Exactly the files listed, no more.
expected=$(grep -v '^#' "$here/installed-files.txt" | sort)
actual=$(cd "$usr" && find . -type f -o -type l | sed 's|^\./||' | sort)
check "the installed files are those of installed-files.txt: $(diff <(echo "$expected") <(echo "$actual") | tr '\n' ' ')" \
  test "$expected" = "$actual"

for program in orbitweave baanweving orbitweave-render orbitweave-explore; do
  check "bin/$program is an executable ELF file" \
    sh -c "test -x '$usr/bin/$program' && file -b '$usr/bin/$program' | grep -q '^ELF'"
done

# gzip -n: no name and no time stamp in the header, so the package is reproducible.
reproducible_gzip() { gzip -t "$1" && ! file -b "$1" | grep -Eq 'was "|last modified'; }

man_warnings() { zcat "$1" | groff -man -ww -z 2>&1; }
# The long options each program's --help gives (the tests hold --help against
# the option tables), without their dashes.
help_options() { "$usr/bin/$1" --help | grep -o -- '--[a-z][a-z-]*' | sed 's/^--//' | sort -u | tr '\n' ' '; }
window_options=$(help_options orbitweave)
render_options=$(help_options orbitweave-render)
explore_options=$(help_options orbitweave-explore)
check "the window programs' --help lists options" test -n "$window_options"
check "orbitweave-render's --help lists options" test -n "$render_options"
check "orbitweave-explore's --help lists options" test -n "$explore_options"
for page in orbitweave baanweving orbitweave-render orbitweave-explore; do
  file=$usr/share/man/man1/$page.1.gz
  check "$page.1.gz is gzip -9n" reproducible_gzip "$file"
  warnings=$(man_warnings "$file")
  check "$page.1 formats without a warning: $warnings" test -z "$warnings"
  lint=$(zcat "$file" | mandoc -Tlint 2>&1 | sed 's/^mandoc: <stdin>:/line /' || true)
  check "$page.1 is mandoc -Tlint clean: $lint" test -z "$lint"
  check "$page.1 names version $version" sh -c "zcat '$file' | head -3 | grep -q '^\.TH .* \"orbitweave $version\"'"
  case $page in
    orbitweave-render) options=$render_options ;;
    orbitweave-explore) options=$explore_options ;;
    *) options=$window_options ;;
  esac
  for option in $options; do
    roff_option="\\\\-\\\\-${option//-/\\\\-}"
    check "$page.1 documents --$option" sh -c "zcat '$file' | grep -q -- '$roff_option'"
  done
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
  check "orbitweave.1 has the section $section" sh -c "zcat '$usr/share/man/man1/orbitweave.1.gz' | grep -q '^\.SH $section\$'"
done
check "orbitweave.1 has the section KEYS" sh -c "zcat '$usr/share/man/man1/orbitweave.1.gz' | grep -q '^\.SH KEYS$'"
check "baanweving.1 is in Dutch" sh -c "zcat '$usr/share/man/man1/baanweving.1.gz' | grep -q '^\.SH BESCHRIJVING$'"

for entry in orbitweave baanweving orbitweave-explore; do
  file=$usr/share/applications/$entry.desktop
  output=$(desktop-file-validate "$file" 2>&1 || echo "exit status $?")
  check "$entry.desktop validates: $output" test -z "$output"
  check "$entry.desktop starts $entry" grep -qx "Exec=$entry" "$file"
  check "$entry.desktop has the icon" grep -qx "Icon=orbitweave" "$file"
  check "$entry.desktop has Dutch texts" sh -c "grep -q '^Name\[nl\]=' '$file' && grep -q '^Comment\[nl\]=' '$file'"
done

metainfo=$usr/share/metainfo/orbitweave.metainfo.xml
# Warnings are printed for the reader; only errors fail.
validation=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1 || true)
echo "$validation" | grep -E '^[WI]:' | sed 's/^/appstreamcli: /' || true
check "the metainfo validates without errors: $validation" sh -c "! echo \"\$1\" | grep -q '^E:'" _ "$validation"
check "the metainfo names release $version" grep -q "<release version=\"$version\"" "$metainfo"

for size in 16 22 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x$size/apps/orbitweave.png
  check "the ${size}x$size icon is a $size x $size RGBA PNG" \
    sh -c "file -b '$icon' | grep -q '^PNG image data, $size x $size, 8-bit/color RGBA'"
done

svg=$usr/share/icons/hicolor/scalable/apps/orbitweave.svg
check "the scalable icon is an SVG" sh -c "file -b '$svg' | grep -q '^SVG Scalable Vector Graphics image'"
check "rsvg-convert draws the scalable icon" \
  sh -c "rsvg-convert -w 256 -h 256 '$svg' -o '$stage/icon.png' && file -b '$stage/icon.png' | grep -q '^PNG image data, 256 x 256'"
# Themes offer the scalable icon for every size: it must show at a panel's 16 pixels.
check "rsvg-convert draws the scalable icon visibly at 16 x 16" \
  sh -c "rsvg-convert -w 16 -h 16 '$svg' -o '$stage/icon-16.png' && [ \"\$(convert '$stage/icon-16.png' -alpha extract -format '%[fx:maxima]' info:)\" = 1 ]"

doc=$usr/share/doc/orbitweave
check "copyright is machine-readable" grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
check "copyright covers the project and the font" \
  sh -c "grep -qx 'License: GPL-2+' '$doc/copyright' && grep -qx 'Files: assets/vga-cp437-8x16.psf' '$doc/copyright'"
check "changelog.gz is gzip -9n" reproducible_gzip "$doc/changelog.gz"
check "changelog.gz starts with $version" sh -c "zcat '$doc/changelog.gz' | head -1 | grep -q '^orbitweave ($version)'"

# What bash offers after the words given, with the installed completion of
# the first word loaded as bash-completion loads it.
completed() {
  bash -c '
    source "$1" && source "$2/${3}" || exit 1
    shift 2
    COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*" COMP_POINT=${#COMP_LINE} COMPREPLY=()
    "$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")"
    echo "${COMPREPLY[*]}"' _ "$bash_completion" "$usr/share/bash-completion/completions" "$@"
}
for program in orbitweave baanweving orbitweave-render orbitweave-explore; do
  case $program in
    orbitweave-render) options=$render_options ;;
    orbitweave-explore) options=$explore_options ;;
    *) options=$window_options ;;
  esac
  offered=" $(completed "$program" --) "
  for option in $options; do
    check "bash completes --$option for $program" sh -c "echo '$offered' | grep -q -- ' --$option '"
  done
done
files=$(mktemp -d) prefix_root=$(mktemp -d)
trap 'rm -rf "$stage" "$files" "$prefix_root"' EXIT
mkdir "$files/shots" && touch "$files/orbit.png" "$files/orbit.gif" "$files/notes.txt"
in_files() { (cd "$files" && completed "$@"); }
check "bash completes PNG names after --output" test "$(in_files orbitweave-render --output o)" = orbit.png
check "bash completes GIF names after --animation" test "$(in_files orbitweave-render --animation o)" = orbit.gif
check "bash completes folders after --screenshot-dir" test "$(in_files orbitweave --screenshot-dir '')" = shots
check "bash completes the languages" test "$(completed orbitweave-render --language '')" = "en nl"

# ./build.sh install and uninstall: into a prefix that has a folder of its
# own already, and out again, leaving that folder.
mkdir -p "$prefix_root/local/share/man"
before=$(cd "$prefix_root" && find . | sort)
"$here/install-tree.sh" install "$build" "$prefix_root/local" >/dev/null
installed=$(cd "$prefix_root/local" && find . -type f -o -type l | sed 's|^\./||' | grep -vx 'share/orbitweave/installed.txt' | sort)
check "install puts the files of installed-files.txt into the prefix" test "$installed" = "$expected"
check "the prefix keeps the install's record" test -f "$prefix_root/local/share/orbitweave/installed.txt"
"$here/install-tree.sh" uninstall "$prefix_root/local" >/dev/null
left=$(diff <(echo "$before") <(cd "$prefix_root" && find . | sort) | tr '\n' ' ' || true)
check "uninstall leaves the prefix as it was: $left" test -z "$left"

checks_done "install tree"
