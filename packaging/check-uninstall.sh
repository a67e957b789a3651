#!/usr/bin/env bash
# Installs a build into two prefixes and uninstalls each in turn, in the
# order a user might: every prefix is cleaned from its own record, whichever
# was installed last, leaving nothing the install made (no empty folder, no
# record) and everything it did not make.
#
#   packaging/check-uninstall.sh BUILD_DIR
#
# $CMAKE, when set, is the cmake to install with. Exit status 0 when every
# check passed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree() { (cd "$1" 2>/dev/null && find . -mindepth 1 | sort); }
install_into() { "$here/install-tree.sh" install "$build" "$1" >/dev/null; }
uninstall() { "$here/install-tree.sh" uninstall "$1" >/dev/null 2>"$work/uninstall.err"; }

. "$here/checks.sh"

a=$work/a  # does not exist yet: the install makes it
b=$work/b  # holds a file of its own in a folder the install also uses
mkdir -p "$b/share/applications"
echo keep >"$b/share/applications/other.desktop"
before_b=$(tree "$b")

install_into "$a"
install_into "$b"
check "a holds the programs" test -x "$a/bin/orbitweave"
check "b holds the programs" test -x "$b/bin/orbitweave"
check "each prefix keeps its record" test -f "$a/share/orbitweave/installed.txt" -a -f "$b/share/orbitweave/installed.txt"

uninstall "$a"
status=$?
check "a, installed before b, uninstalls: $(cat "$work/uninstall.err")" test $status -eq 0
check "a is gone with every folder the install made: $(tree "$a" | head -3)" test ! -e "$a"
check "b is untouched by a's uninstall" test -x "$b/bin/orbitweave"

# Installed twice over: the second install's record keeps the first's folders.
install_into "$a"
install_into "$a"
uninstall "$a"
check "a installed twice uninstalls to nothing: $(tree "$a" | head -3)" test ! -e "$a"

uninstall "$b"
status=$?
check "b uninstalls: $(cat "$work/uninstall.err")" test $status -eq 0
check "b is as it was before the install: $(diff <(echo "$before_b") <(tree "$b") | tr '\n' ' ')" \
  test "$before_b" = "$(tree "$b")"

uninstall "$b"
status=$?
check "a second uninstall finds nothing to remove, says so, and fails" \
  sh -c "[ $status -eq 1 ] && grep -q 'nothing to uninstall in $b' '$work/uninstall.err'"

checks_done "uninstall"
