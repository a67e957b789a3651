#!/usr/bin/env bash
# Draws every picture of the gallery (pictures.txt) with the render tool:
# a .png name is the tool's --output, a .gif name its --animation.
#
#   docs/gallery/make-gallery.sh [path/to/orbitweave-render]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
render=${1:-$here/../../build/tools/orbitweave-render}
render=$(cd "$(dirname "$render")" && pwd)/$(basename "$render")
cd "$here"
while read -r name options; do
  case "$name" in ''|'#'*) continue ;; esac
  case "$name" in *.gif) target=--animation ;; *) target=--output ;; esac
  # shellcheck disable=SC2086  # the options are words on purpose
  "$render" $options "$target" "$name"
  echo "drew docs/gallery/$name"
done < pictures.txt
echo "The gallery is drawn anew; the gallery test compares the tool against these files."
