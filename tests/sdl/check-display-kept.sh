#!/usr/bin/env bash
# Runs COMMAND (window tests) from a desktop that keeps PrintScreen, and
# checks that nothing of theirs reached it: a "user's" Xvfb of its own with
# openbox, whose PrintScreen writes a mark, and a focused xev window that
# logs every key typed on that display. DISPLAY points there and HOME is an
# empty folder while COMMAND runs; afterwards the desktop has had no key, no
# PrintScreen and no window of the tests, and HOME is still empty.
#
#   check-display-kept.sh WORK_FOLDER COMMAND [ARGUMENTS...]
#   check-display-kept.sh build/display-check ctest --test-dir build -L window   # all of them
set -u
work=$(realpath -m "$1")
shift
rm -rf "$work" && mkdir -p "$work/home"
fail() { echo "check-display-kept: $*" >&2; exit 1; }

number_file=$work/display
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill $server $wm $logger $watcher 2>/dev/null; wait 2>/dev/null' EXIT
wm='' logger='' watcher=''
for _ in $(seq 300); do [ -s "$number_file" ] && break; sleep 0.05; done
[ -s "$number_file" ] || fail "the desktop's Xvfb did not start"
desktop=:$(tr -d '\n' <"$number_file")

cat >"$work/rc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="Print"><action name="Execute"><command>touch $work/print-screen-seen</command></action></keybind>
  </keyboard>
</openbox_config>
EOF
DISPLAY=$desktop HOME=$work/wm-home openbox --config-file "$work/rc.xml" >/dev/null 2>&1 &
wm=$!
DISPLAY=$desktop xev -name desktop-key-log -event keyboard >"$work/keys.log" 2>/dev/null &
logger=$!
DISPLAY=$desktop xdotool search --sync --name '^desktop-key-log$' windowfocus --sync >/dev/null 2>&1 ||
  fail "the key log's window did not come up"
DISPLAY=$desktop xdotool key x
sleep 0.3
grep -q KeyPress "$work/keys.log" || fail "the key log sees no keys: the check cannot see what it looks for"
: >"$work/keys.log"
DISPLAY=$desktop xdotool key Print
for _ in $(seq 50); do [ -e "$work/print-screen-seen" ] && break; sleep 0.1; done
[ -e "$work/print-screen-seen" ] || fail "the desktop does not keep PrintScreen: the check cannot see what it looks for"
rm -f "$work/print-screen-seen"

# Every window on the desktop, named, a few times a second.
(
  while :; do
    DISPLAY=$desktop xwininfo -root -tree 2>/dev/null | grep -o '"[^"]*"' | sort -u
    sleep 0.2
  done >"$work/windows.log"
) &
watcher=$!
windows_before=$(DISPLAY=$desktop xwininfo -root -tree | grep -o '"[^"]*"' | sort -u)

DISPLAY=$desktop HOME=$work/home XDG_CONFIG_HOME='' XDG_CACHE_HOME='' XDG_DATA_HOME='' "$@"
status=$?
sleep 0.5
kill "$watcher" 2>/dev/null

[ $status -eq 0 ] || fail "the tests failed (status $status)"
[ -e "$work/print-screen-seen" ] && fail "PrintScreen reached the desktop"
grep -q KeyPress "$work/keys.log" && fail "keys reached the desktop: $(grep -c KeyPress "$work/keys.log") presses"
new_windows=$(sort -u "$work/windows.log" | comm -13 <(echo "$windows_before") -)
[ -z "$new_windows" ] || fail "windows opened on the desktop: $new_windows"
[ -z "$(ls -A "$work/home")" ] || fail "written into HOME: $(cd "$work/home" && find . -mindepth 1 | head)"
echo "check-display-kept: the desktop $desktop saw no key, no PrintScreen and no window; HOME stayed empty"
