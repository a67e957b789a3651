#!/usr/bin/env bash
# Runs one test program away from the user's desktop, as CTest's launcher
# of every test: HOME, the XDG folders and the temporary folder lie under
# ROOT (in the build folder), and the display is none at all, or with
# --own-display an Xvfb started for this test alone and stopped after it,
# whatever DISPLAY said.
#
#   run-test.sh ROOT [--own-display] PROGRAM [ARGUMENTS...]
#
# Listing a test program's tests (--gtest_list_tests) needs no display.
set -u
root=$1
shift
own_display=0
if [ "${1:-}" = --own-display ]; then
  own_display=1
  shift
fi

export HOME=$root/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state TMPDIR=$root/tmp
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY ORBITWEAVE_OWN_DISPLAY
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$TMPDIR"

case " $* " in *" --gtest_list_tests "*) own_display=0 ;; esac
if [ "$own_display" -eq 0 ]; then exec "$@"; fi

# Xvfb picks a free display itself and names it on the descriptor once it
# takes connections; it dies with this script, however the script ends.
number_file=$(mktemp "$TMPDIR/display.XXXXXX")
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
for _ in $(seq 300); do
  [ -s "$number_file" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
number=$(tr -d '\n' <"$number_file")
rm -f "$number_file"
if [ -z "$number" ]; then
  echo "run-test.sh: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
export DISPLAY=:$number ORBITWEAVE_OWN_DISPLAY=:$number
setpriv --pdeathsig KILL "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
