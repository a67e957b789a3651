#!/usr/bin/env bash
# Checks that programs carry the release hardening, with readelf: a
# position-independent executable, full RELRO (read-only relocations and
# immediate binding), the stack protector and FORTIFY's checked functions.
#
#   packaging/check-hardening.sh build-run/app/orbitweave build-run/tools/orbitweave-render
#
# One line per failure; exit status 0 when every program passed.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: packaging/check-hardening.sh PROGRAM..." >&2
  exit 2
fi
if ! command -v readelf >/dev/null; then
  echo "check-hardening: readelf is missing (apt-get install binutils)" >&2
  exit 1
fi
. "$(dirname "$0")/checks.sh"

for program in "$@"; do
  name=$(basename "$program")
  header=$(readelf --file-header --wide "$program")
  dynamic=$(readelf --dynamic --wide "$program")
  segments=$(readelf --program-headers --wide "$program")
  symbols=$(readelf --dyn-syms --wide "$program")
  check "$name is position-independent (PIE)" \
    sh -c 'echo "$1" | grep -q "Type: *DYN" && echo "$2" | grep -q "FLAGS_1.*PIE"' _ "$header" "$dynamic"
  check "$name has read-only relocations (RELRO)" sh -c 'echo "$1" | grep -q GNU_RELRO' _ "$segments"
  check "$name binds immediately (BIND_NOW)" \
    sh -c 'echo "$1" | grep -Eq "\(BIND_NOW\)|FLAGS.*[[:space:]]NOW|FLAGS_1.*[[:space:]]NOW"' _ "$dynamic"
  check "$name has the stack protector" sh -c 'echo "$1" | grep -q "__stack_chk_fail"' _ "$symbols"
  check "$name uses FORTIFY's checked functions" \
    sh -c 'echo "$1" | grep -Eq "__[a-z0-9_]+_chk(@|$| )" && echo "$1" | grep -Ev "__stack_chk_fail" | grep -Eq "__[a-z0-9_]+_chk"' _ "$symbols"
done

checks_done "hardening"
