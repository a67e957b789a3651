#!/usr/bin/env bash
# Sets up what is missing, builds, and then starts a program, runs the tests,
# installs or makes the Debian package. ./build.sh help lists the commands.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
  cat <<'EOF'
usage: ./build.sh COMMAND [ARGUMENTS]

  run [PROGRAM] [OPTIONS]                build and start orbitweave, baanweving or orbitweave-explore
                                         (orbitweave, in English, by default)
  install [PREFIX]                       build and install into PREFIX (default /usr/local)
  uninstall [PREFIX]                     remove what the installs put into PREFIX (each prefix
                                         keeps its own record)
  package                                build the Debian package build-package/orbitweave_VERSION_ARCH.deb
  package-test                           build the package, inspect it and lint it, build it
                                         again in another folder and compare the two
  test                                   build and run every test (the web page's last)
  web                                    build the web page into build-web/ (open build-web/index.html;
                                         the explorer is build-web/explore.html)
  web-serve [PORT]                       build the web page and serve it on http://localhost:PORT/ (8000)
  web-test                               build the web page and test it in headless Chromium
  tsan-test                              the platform's and the threaded tools' tests under ThreadSanitizer
  asan-test                              every test under AddressSanitizer and UBSan
  thread-safety                          the programs built with clang's thread-safety analysis
  fuzz [SECONDS]                         every fuzz target for SECONDS each (default 60)
  bench                                  build and run the benchmarks
  help                                   this text

What is missing is installed with apt-get first (through sudo when not root).
EOF
}

# What building and running the programs needs.
build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev libcairo2-dev)
# What the tests and benchmarks add; the print tests open SVG and PDF files
# with Debian's own converters.
dev_packages=(libgtest-dev libgmock-dev libbenchmark-dev librsvg2-bin poppler-utils)
# The tests that open a real window need a virtual display, a key typist,
# xwininfo (which finds the message box that xdotool does not) and xclip (the
# clipboard); the check that they keep off the desktop plays the desktop with openbox.
window_packages=(xvfb xauth xdotool x11-utils xclip openbox)
# The fuzz targets build with clang and its libFuzzer.
fuzz_packages=(clang libclang-rt-14-dev)
# The thread-safety analysis is clang's.
thread_safety_packages=(clang)
# The install tree's test checks it with Debian's validators.
validator_packages=(desktop-file-utils appstream groff-base mandoc bash-completion librsvg2-bin imagemagick file)
# CPack's dependency list comes from dpkg-shlibdeps, which finds programs with file.
package_packages=(dpkg-dev file lintian)
# The web page builds with emscripten; its test drives Chromium from Node
# (npm brings playwright-core, pinned in tests/web/package-lock.json).
web_packages=(emscripten)
web_test_packages=(chromium nodejs)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Runs a command as root when the folder (or, while it does not exist, the
# nearest folder above it) is not the user's to write.
as_owner_of() {
  local folder=$1
  shift
  while [ ! -e "$folder" ]; do folder=$(dirname "$folder"); done
  if [ -w "$folder" ]; then "$@"; else as_root "$@"; fi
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

# How many compilers, and tests, run at once.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# ORBITWEAVE_WERROR=ON in the environment (as CI sets it) makes every warning an error.
configure() {  # configure DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DORBITWEAVE_WERROR="${ORBITWEAVE_WERROR:-OFF}" "$@" >/dev/null
}

build() {  # build DIR [cmake options...]
  configure "$@"
  cmake --build "$1" -j "$jobs"
}

# Only the programs: no tests and no benchmarks, so none of their packages.
user_options=(-DORBITWEAVE_TESTS=OFF -DORBITWEAVE_BENCH=OFF)

# The tests never reach the user's display: CTest starts an Xvfb of its own
# for each window test (tests/support/run-test.sh), with HOME in the build
# folder, and gets no display itself.
off_the_desktop() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY "$@"
}
# The benchmarks' window opens on an Xvfb of their own.
with_own_display() {
  env -u WAYLAND_DISPLAY xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
}

# A package built twice from the same sources is the same to the bit: its
# time is the latest changelog entry's (or, without one, the last commit's),
# unless SOURCE_DATE_EPOCH is set already, and CPack stamps every archive
# member with it.
source_date_epoch() {
  local trailer
  trailer=$(grep -m1 '^ -- ' packaging/changelog 2>/dev/null | sed 's/^ -- .*>  //')
  if [ -n "$trailer" ] && date -d "$trailer" +%s 2>/dev/null; then return; fi
  git log -1 --format=%ct 2>/dev/null || date +%s
}

# The package's build in DIR (build-package by default), with Debian's
# hardening flags as dpkg-buildflags gives them; prints the package's path.
# Paths of the source and of the build folder are mapped out of the
# binaries, so that the folder does not change them.
build_package() {
  local dir=${1:-build-package}
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(source_date_epoch)}
  local prefix_maps="-ffile-prefix-map=$PWD=. -ffile-prefix-map=$PWD/$dir=build"
  build "$dir" "${user_options[@]}" >&2 \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $prefix_maps" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
  rm -rf "$dir"/deb "$dir"/orbitweave_*.deb
  cpack --config "$dir"/CPackConfig.cmake -B "$dir"/deb >&2
  mv "$dir"/deb/orbitweave_*.deb "$dir"/
  rm -rf "$dir"/deb
  echo "$dir"/orbitweave_*.deb
}

# The web page into build-web/: the page, its script, the program's module
# and the icon, which the native tools draw.
build_web() {
  configure build-run "${user_options[@]}"
  cmake --build build-run -j "$jobs" --target orbitweave_icons
  # emscripten's own tools find their Node modules here.
  export NODE_PATH=/usr/share/nodejs
  rm -rf build-web
  emcmake cmake -S . -B build-emscripten -DCMAKE_BUILD_TYPE=Release -DORBITWEAVE_WERROR="${ORBITWEAVE_WERROR:-OFF}" \
    -DORBITWEAVE_WEB_OUTPUT="$PWD/build-web" >/dev/null
  cmake --build build-emscripten -j "$jobs"
  cp build-run/tools/icon/icons/orbitweave-64.png build-web/orbitweave.png
  cp build-run/tools/icon/icons/orbitweave-256.png build-run/tools/icon/icons/orbitweave.svg build-web/
}

# The page in headless Chromium against the render tool in build/.
web_test() {
  command -v npm >/dev/null || install_missing npm
  build_web
  cmake --build build -j "$jobs" --target orbitweave-render
  # npm's cache and Chromium's profile stay in the build folder.
  local home=$PWD/build/test-environment/web-home
  mkdir -p "$home"
  (cd tests/web && HOME=$home npm_config_cache=$home/.npm npm ci --no-audit --no-fund --loglevel=error)
  local test
  for test in page_test page_reach_test engine_test explore_test; do
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache off_the_desktop \
      node "tests/web/$test.js" build-web build/tools/orbitweave-render "$(command -v chromium)"
  done
}

command=${1:-run}
case "$command" in
  run)
    program=${2:-orbitweave}
    case "$program" in
      orbitweave | baanweving | orbitweave-explore) shift $(($# < 2 ? $# : 2)) ;;
      -*) program=orbitweave; shift ;;
      *) echo "./build.sh: no program '$program'" >&2; usage >&2; exit 2 ;;
    esac
    install_missing "${build_packages[@]}"
    configure build-run "${user_options[@]}"
    cmake --build build-run -j "$jobs" --target "$program"
    exec "build-run/app/$program" "$@"
    ;;
  install)
    install_missing "${build_packages[@]}"
    prefix=$(realpath -m "${2:-/usr/local}")
    build build-run "${user_options[@]}"
    as_owner_of "$prefix" packaging/install-tree.sh install build-run "$prefix" --strip
    echo "Installed into $prefix; ./build.sh uninstall $prefix removes it again."
    ;;
  uninstall)
    prefix=$(realpath -m "${2:-/usr/local}")
    as_owner_of "$prefix" packaging/install-tree.sh uninstall "$prefix"
    ;;
  package)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    echo "Written: $(build_package)"
    ;;
  package-test)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    package=$(build_package)
    packaging/check-package.sh "$package"
    # Bit for bit: built again from nothing, in another folder.
    rm -rf build-package-again
    again=$(build_package build-package-again)
    first_sum=$(sha256sum <"$package") again_sum=$(sha256sum <"$again")
    if [ "$first_sum" != "$again_sum" ]; then
      echo "package-test: two builds of the package differ: $package and $again" >&2
      exit 1
    fi
    echo "package-test: built twice, the same to the bit (sha256 ${first_sum%% *})"
    rm -rf build-package-again
    ;;
  test)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}" "${validator_packages[@]}" \
      "${web_packages[@]}" "${web_test_packages[@]}"
    build build
    off_the_desktop ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
    web_test
    ;;
  web)
    install_missing "${build_packages[@]}" "${web_packages[@]}"
    build_web
    echo "Written: build-web/ (open build-web/index.html, or ./build.sh web-serve);"
    echo "the explorer: build-web/explore.html (in Dutch build-web/verkenner.html)"
    ;;
  web-serve)
    install_missing "${build_packages[@]}" "${web_packages[@]}" python3
    port=${2:-8000}
    build_web
    echo "Serving build-web/ on http://localhost:$port/ (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 --directory build-web "$port"
    ;;
  web-test)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${web_packages[@]}" "${web_test_packages[@]}"
    configure build
    web_test
    ;;
  tsan-test)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}"
    build build-tsan -DORBITWEAVE_TSAN=ON -DORBITWEAVE_BENCH=OFF
    off_the_desktop ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300 -L platform
    # And the suites whose work is shared out to threads: split drawings,
    # sheets, prints, density counts (the render tool they start is built
    # with the sanitizer too).
    off_the_desktop ctest --test-dir build-tsan --output-on-failure -j "$jobs" --timeout 300 \
      -R '^(JobThreads|SplitDrawing|TaskPool|DensityCount|DensityRender|SheetRender|PrintRender|ExplorerPainter)\.'
    ;;
  thread-safety)
    # The programs, and so every library they link: the platform's, and the
    # render tool's split drawing and sheets, hold the mutexes.
    install_missing "${build_packages[@]}" "${thread_safety_packages[@]}"
    configure build-thread-safety -DCMAKE_CXX_COMPILER=clang++ -DORBITWEAVE_THREAD_SAFETY=ON "${user_options[@]}"
    cmake --build build-thread-safety -j "$jobs" --target orbitweave baanweving orbitweave-render
    echo "thread-safety: every lock of the programs holds"
    ;;
  bench)
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}"
    build build
    with_own_display build/bench/orbitweave_bench
    ;;
  asan-test)
    # Any report fails the run. A process with an address or leak report
    # writes it to a file in the report folder, which must stay empty (a test
    # does not always look at the exit status of a program it starts); one with
    # undefined behaviour aborts at once, on its standard error.
    install_missing "${build_packages[@]}" "${dev_packages[@]}" "${window_packages[@]}" "${validator_packages[@]}"
    reports=$PWD/build-asan/sanitizer-reports
    rm -rf "$reports" && mkdir -p "$reports"
    # Slow unwinding: system libraries without frame pointers (Mesa's OpenGL,
    # where a window uses it) would otherwise cut their allocation stacks short
    # of what the suppressions name.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
    export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
    build build-asan -DORBITWEAVE_ASAN=ON -DORBITWEAVE_BENCH=OFF
    status=0
    off_the_desktop ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600 || status=1
    if [ -n "$(ls -A "$reports")" ]; then
      cat "$reports"/* >&2
      echo "sanitizer reports: see above" >&2
      status=1
    fi
    exit $status
    ;;
  fuzz)
    seconds=${2:-60}
    install_missing "${build_packages[@]}" "${fuzz_packages[@]}"
    configure build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DORBITWEAVE_FUZZ=ON "${user_options[@]}"
    cmake --build build-fuzz -j "$jobs" --target orbitweave_fuzz_targets
    ctest --test-dir build-fuzz --output-on-failure -L fuzz  # the saved inputs first
    exec fuzz/run-fuzzers.sh build-fuzz "$seconds"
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
