#!/usr/bin/env bash
# Draws every picture of a list with the render tool, into the list's folder.
# A list has one picture a line: its file name, then the tool's options; a
# .gif name is the tool's --animation, a .svg its --svg, a .pdf its --pdf,
# any other its --output. Lines that are empty or start with # are skipped.
#
#   tools/draw-picture-list.sh docs/gallery/pictures.txt [path/to/orbitweave-render]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
render=${2:-$root/build/tools/orbitweave-render}
render=$(cd "$(dirname "$render")" && pwd)/$(basename "$render")
cd "$(dirname "$list")"
while read -r name options; do
  case "$name" in '' | '#'*) continue ;; esac
  case "$name" in
    *.gif) target=--animation ;;
    *.svg) target=--svg ;;
    *.pdf) target=--pdf ;;
    *) target=--output ;;
  esac
  # shellcheck disable=SC2086  # the options are words on purpose
  "$render" $options "$target" "$name"
  echo "drew ${list#"$root"/}: $name ($options)"
done < "$list"
