#!/usr/bin/env bash
# Installs a build into a prefix, and removes exactly that again: the files
# of CMake's install_manifest.txt, then the folders that the install made
# (install_folders.txt), deepest first and only when empty. Both records stay
# in the build folder between the two.
#
#   packaging/install-tree.sh install build-run /usr/local [--strip]
#   packaging/install-tree.sh uninstall build-run /usr/local
#
# $CMAKE, when set, is the cmake to install with. Exit status 0 when done,
# 1 when there is nothing to remove or the last install went elsewhere, 2 for
# bad arguments.
set -euo pipefail
if [ $# -lt 3 ] || { [ "$1" != install ] && [ "$1" != uninstall ]; }; then
  echo "usage: packaging/install-tree.sh install|uninstall BUILD_DIR PREFIX [--strip]" >&2
  exit 2
fi
action=$1 build=$2 prefix=$(realpath -m "$3")
shift 3
manifest=$build/install_manifest.txt
folders=$build/install_folders.txt

# True when the last install recorded went into the prefix.
recorded_here() { [ -f "$manifest" ] && ! grep -qv "^$prefix/" "$manifest"; }

if [ "$action" = install ]; then
  # The folders that are not there yet, found by a trial install into a
  # scratch folder; a second install over the first keeps the first one's.
  earlier=""
  if recorded_here; then earlier=$(cat "$folders" 2>/dev/null || true); fi
  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null
  { (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\.||') |
      while read -r folder; do [ -e "$folder" ] || echo "$folder"; done
    if [ -n "$earlier" ]; then echo "$earlier"; fi
  } | sort -ru >"$folders"
  "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" "$@"
  exit 0
fi

if [ ! -f "$manifest" ]; then
  echo "install-tree: nothing to uninstall: no $manifest (made by an install)" >&2
  exit 1
fi
if ! recorded_here; then
  echo "install-tree: the last install went to $(head -1 "$manifest" | sed 's|/bin/.*||'), not $prefix" >&2
  exit 1
fi
count=0
while read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  rm -f -- "$file"
  count=$((count + 1))
done <"$manifest"
if [ -f "$folders" ]; then
  while read -r folder; do
    if [ -d "$folder" ]; then rmdir --ignore-fail-on-non-empty -- "$folder"; fi
  done <"$folders"
fi
rm -f "$manifest" "$folders"
echo "Removed $count files from $prefix."
