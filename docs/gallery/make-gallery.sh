#!/usr/bin/env bash
# Draws the README's gallery (pictures.txt) anew with the render tool.
#
#   docs/gallery/make-gallery.sh [path/to/orbitweave-render]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../tools/draw-picture-list.sh" "$here/pictures.txt" "$@"
echo "The gallery is drawn anew; the gallery test compares the tool against these files."
