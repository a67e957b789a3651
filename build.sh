#!/usr/bin/env bash
# Sets up what is missing, builds, and then starts a program or runs the tests.
#
#   ./build.sh run [orbitweave|baanweving]   build and start (English by default)
#   ./build.sh test                          build and run every test
#   ./build.sh tsan-test                     the platform's tests under ThreadSanitizer
#   ./build.sh bench                         build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The tests that open a real window need a virtual display and a key typist.
test_packages=(xvfb xauth xdotool)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Tests that need a window get a virtual display when there is no real one.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

command=${1:-run}
case "$command" in
  run) install_missing "${build_packages[@]}" ;;
  *) install_missing "${build_packages[@]}" "${test_packages[@]}" ;;
esac
case "$command" in
  run)
    program=${2:-orbitweave}
    build build
    exec "build/app/$program"
    ;;
  test)
    build build
    with_display ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
    ;;
  tsan-test)
    build build-tsan -DORBITWEAVE_TSAN=ON -DORBITWEAVE_BENCH=OFF
    with_display ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" --timeout 300 -L platform
    ;;
  bench)
    build build
    with_display build/bench/orbitweave_bench
    ;;
  *)
    echo "usage: ./build.sh run [orbitweave|baanweving] | test | tsan-test | bench" >&2
    exit 2
    ;;
esac
