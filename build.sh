#!/usr/bin/env bash
# Sets up what is missing, builds, and then starts a program or runs the tests.
#
#   ./build.sh run [orbitweave|baanweving]   build and start (English by default)
#   ./build.sh test                          build and run every test
#   ./build.sh tsan-test                     the platform's tests under ThreadSanitizer
#   ./build.sh asan-test                     every test under AddressSanitizer and UBSan
#   ./build.sh fuzz [SECONDS]                every fuzz target for SECONDS each (60)
#   ./build.sh bench                         build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev)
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
  asan-test)
    # Any report fails the run. A process with an address or leak report
    # writes it to a file in the report folder, which must stay empty (a test
    # does not always look at the exit status of a program it starts); one with
    # undefined behaviour aborts at once, on its standard error.
    reports=$PWD/build-asan/sanitizer-reports
    rm -rf "$reports" && mkdir -p "$reports"
    # Slow unwinding: system libraries without frame pointers (Mesa, libdbus)
    # would otherwise cut their allocation stacks short of what the
    # suppressions name.
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/asan"
    export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
    build build-asan -DORBITWEAVE_ASAN=ON -DORBITWEAVE_BENCH=OFF
    status=0
    with_display ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 600 -LE program-window || status=1
    # The programs' own windows without OpenGL: under the slow unwinding the
    # OpenGL probe window lives long enough for the test to find it instead.
    SDL_RENDER_DRIVER=software with_display ctest --test-dir build-asan --output-on-failure --timeout 600 \
      -L program-window || status=1
    if [ -n "$(ls -A "$reports")" ]; then
      cat "$reports"/* >&2
      echo "sanitizer reports: see above" >&2
      status=1
    fi
    exit $status
    ;;
  fuzz)
    seconds=${2:-60}
    install_missing clang libclang-rt-14-dev
    cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DORBITWEAVE_FUZZ=ON \
      -DORBITWEAVE_TESTS=OFF -DORBITWEAVE_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j "$(nproc)" --target orbitweave_fuzz_targets
    ctest --test-dir build-fuzz --output-on-failure  # the saved inputs first
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    # The targets run side by side, each on a scratch copy of its seed corpus
    # (new inputs go there, the committed corpus stays small) and reading its
    # regression inputs; a finding lands in build-fuzz/findings/<target>/.
    targets=$(cd build-fuzz/fuzz && ls -- *_fuzz | sed 's/_fuzz$//')
    pids=()
    for target in $targets; do
      scratch=build-fuzz/scratch/$target findings=build-fuzz/findings/$target
      rm -rf "$scratch" "$findings" && mkdir -p "$scratch" "$findings"
      [ -d fuzz/corpus/"$target" ] && cp fuzz/corpus/"$target"/* "$scratch"/
      corpora=("$scratch")
      [ -d fuzz/regressions/"$target" ] && corpora+=(fuzz/regressions/"$target")
      build-fuzz/fuzz/"$target"_fuzz -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$findings"/ "${corpora[@]}" >"$findings".log 2>&1 &
      pids+=($!)
    done
    status=0 i=0
    for target in $targets; do
      log=build-fuzz/findings/$target.log
      if wait "${pids[$i]}"; then
        echo "fuzz $target: $(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') runs, no finding"
      else
        tail -n 60 "$log" >&2
        echo "fuzz $target: FINDING in build-fuzz/findings/$target/ (keep it in fuzz/regressions/$target/ once fixed)" >&2
        status=1
      fi
      i=$((i + 1))
    done
    exit $status
    ;;
  *)
    echo "usage: ./build.sh run [orbitweave|baanweving] | test | tsan-test | asan-test | fuzz [SECONDS] | bench" >&2
    exit 2
    ;;
esac
