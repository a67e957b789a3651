#!/usr/bin/env bash
# Sets up what is missing, builds, and then starts a program, runs the tests,
# installs or makes the Debian package. ./build.sh help lists the commands.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'EOF'
usage: ./build.sh COMMAND [ARGUMENTS]

  run [orbitweave|baanweving] [OPTIONS]  build what running needs and start the program
                                         (orbitweave, in English, by default)
  install [PREFIX]                       build and install into PREFIX (default /usr/local)
  package                                build the Debian package build-package/orbitweave_VERSION_ARCH.deb
  package-test                           build the package, inspect it and lint it
  test                                   build and run every test
  tsan-test                              the platform's tests under ThreadSanitizer
  bench                                  build and run the benchmarks
  help                                   this text

What is missing is installed with apt-get first (through sudo when not root).
EOF
}

# What building and running the programs needs.
build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev)
# What the tests and benchmarks add.
dev_packages=(libgtest-dev libgmock-dev libbenchmark-dev)
# The tests that open a real window need a virtual display and a key typist.
window_packages=(xvfb xauth xdotool)
# The install tree's test checks it with Debian's validators.
validator_packages=(desktop-file-utils appstream groff-base file)
# CPack's dependency list comes from dpkg-shlibdeps, which finds programs with file.
package_packages=(dpkg-dev file lintian)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

# ORBITWEAVE_WERROR=ON in the environment (as CI sets it) makes every warning an error.
configure() {  # configure DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORBITWEAVE_WERROR="${ORBITWEAVE_WERROR:-OFF}" "$@" >/dev/null
}

build() {  # build DIR [cmake options...]
  configure "$@"
  cmake --build "$1" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

# Only the programs: no tests and no benchmarks, so none of their packages.
user_options=(-DORBITWEAVE_TESTS=OFF -DORBITWEAVE_BENCH=OFF)

# Tests that need a window get a virtual display when there is no real one.
with_display() {
  if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi
}

# The package's build, with Debian's hardening flags as dpkg-buildflags gives
# them; prints the package's path.
build_package() {
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  build build-package "${user_options[@]}" >&2 \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
  rm -rf build-package/deb build-package/orbitweave_*.deb
  cpack --config build-package/CPackConfig.cmake -B build-package/deb >&2
  mv build-package/deb/orbitweave_*.deb build-package/
  rm -rf build-package/deb
  echo build-package/orbitweave_*.deb
}

command=${1:-run}
case "$command" in
  run)
    program=${2:-orbitweave}
    case "$program" in
      orbitweave | baanweving) shift $(($# < 2 ? $# : 2)) ;;
      -*) program=orbitweave; shift ;;
      *) echo "./build.sh: no program '$program'" >&2; usage >&2; exit 2 ;;
    esac
    install_missing "${build_packages[@]}"
    configure build-run "${user_options[@]}"
    cmake --build build-run -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$program"
    exec "build-run/app/$program" "$@"
    ;;
  install)
    install_missing "${build_packages[@]}"
    prefix=${2:-/usr/local}
    build build-run "${user_options[@]}"
    if [ -w "$prefix" ] || { [ ! -e "$prefix" ] && [ -w "$(dirname "$prefix")" ]; }; then
      cmake --install build-run --prefix "$prefix" --strip
    else
      as_root cmake --install build-run --prefix "$prefix" --strip
    fi
    ;;
  package)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    echo "Written: $(build_package)"
    ;;
  package-test)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    packaging/check-package.sh "$(build_package)"
    ;;
  test)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}" "${validator_packages[@]}"
    build build
    with_display ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
    ;;
  tsan-test)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}"
    build build-tsan -DORBITWEAVE_TSAN=ON -DORBITWEAVE_BENCH=OFF
    with_display ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" --timeout 300 -L platform
    ;;
  bench)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}"
    build build
    with_display build/bench/orbitweave_bench
    ;;
  help | -h | --help)
    usage
    ;;
  *)
    echo "./build.sh: unknown command '$command'" >&2
    usage >&2
    exit 2
    ;;
esac
