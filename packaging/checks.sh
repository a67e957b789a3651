# The check-*.sh scripts' tally: sourced, never run.
#
#   . "$(dirname "$0")/checks.sh"
#   check "the binary is there" test -x "$usr/bin/orbitweave"
#   checks_done "install tree"        # prints the tally; fails when one failed

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $what"
    failed=$((failed + 1))
  fi
}

checks_done() {  # checks_done NAME
  echo "$1: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
