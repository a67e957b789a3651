#!/usr/bin/env bash
# Installs a build into a prefix, and removes exactly that again. Each prefix
# keeps its own record, PREFIX/share/orbitweave/installed.txt: the files that
# its installs wrote and the folders they made. Uninstalling removes those
# files and the record, then those folders, deepest first and only when
# empty, so that any prefix that was installed into can be cleaned, in any
# order. An install over an earlier one adds to that prefix's record.
#
#   packaging/install-tree.sh install build-run /usr/local [--strip]
#   packaging/install-tree.sh uninstall /usr/local
#
# $CMAKE, when set, is the cmake to install with. Exit status 0 when done,
# 1 when the prefix holds no record of an install, 2 for bad arguments.
set -euo pipefail
usage() {
  echo "usage: packaging/install-tree.sh install BUILD_DIR PREFIX [--strip]" >&2
  echo "       packaging/install-tree.sh uninstall PREFIX" >&2
  exit 2
}
[ $# -ge 2 ] || usage
action=$1
case "$action" in
  install) [ $# -ge 3 ] || usage; build=$2 prefix=$(realpath -m "$3"); shift 3 ;;
  uninstall) [ $# -eq 2 ] || usage; prefix=$(realpath -m "$2") ;;
  *) usage ;;
esac
record_folder=$prefix/share/orbitweave
record=$record_folder/installed.txt

# The record's lines of one kind ("file" or "folder"), as paths.
recorded() { [ -f "$record" ] && sed -n "s|^$1 ||p" "$record" || true; }

if [ "$action" = install ]; then
  # The folders that are not there yet, found by a trial install into a
  # scratch folder (the prefix itself among them), with the record's own.
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
  made=$({
    (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\.||') |
      while read -r folder; do [ -e "$folder" ] || echo "$folder"; done
    folder=$record_folder
    while [ ! -e "$folder" ]; do echo "$folder"; folder=$(dirname "$folder"); done
  })
  earlier_files=$(recorded file)
  earlier_folders=$(recorded folder)
  "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" "$@"
  mkdir -p "$record_folder"
  {
    echo "# What installs from an orbitweave build put here; ./build.sh uninstall $prefix removes it."
    { [ -z "$earlier_files" ] || echo "$earlier_files"; cat "$build/install_manifest.txt"; echo; } |
      grep -v '^$' | sort -u | sed 's|^|file |'
    { [ -z "$earlier_folders" ] || echo "$earlier_folders"; [ -z "$made" ] || echo "$made"; } |
      grep -v '^$' | sort -u | sed 's|^|folder |'
  } >"$record.new"
  mv "$record.new" "$record"
  exit 0
fi

if [ ! -f "$record" ]; then
  echo "install-tree: nothing to uninstall in $prefix: no $record (an install writes it)" >&2
  exit 1
fi
count=0
while read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    count=$((count + 1))
  fi
done < <(recorded file)
folders=$(recorded folder)
rm -f -- "$record"
# Deepest first: a folder's folders go before it.
echo "$folders" | sort -r | while read -r folder; do
  if [ -n "$folder" ] && [ -d "$folder" ]; then rmdir --ignore-fail-on-non-empty -- "$folder"; fi
done
echo "Removed $count files from $prefix."
