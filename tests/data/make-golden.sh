#!/usr/bin/env bash
# Draws the render test's golden pictures anew with the render tool, one for
# each line of golden/cases.txt. Run it only when a picture is meant to
# change, and look at every picture before committing it.
#
#   tests/data/make-golden.sh [path/to/orbitweave-render]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../tools/draw-picture-list.sh" "$here/golden/cases.txt" "$@"
echo "make-golden.sh: the golden pictures were regenerated; the render test now"
echo "expects exactly these pixels. Look at them before you commit them."
