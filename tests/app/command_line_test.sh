#!/usr/bin/env bash
# The window program's answers that need no window: --help and --version print and end with 0,
# and a start without a display ends with one line saying so, never with Qt's abort.
# usage: command_line_test.sh WINDOW_PROGRAM VERSION
set -uo pipefail
program=$1 version=$2
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# As from a console with no display, whatever the test's own environment holds.
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err"; }

without_display --help
check "--help ends with 0" test $? -eq 0
check "--help prints the usage" grep -q '^usage: quorvane-decoder \[CAPTURE...\]' "$out"

without_display --version
check "--version ends with 0" test $? -eq 0
check "--version prints the version" test "$(cat "$out")" = "quorvane-decoder $version"

without_display
status=$?
check "no display ends with 1, not an abort (was $status)" test "$status" -eq 1
check "no display says so in one line" test "$(wc -l <"$err")" -eq 1
check "no display names the decoder to use instead" grep -q 'needs a display.*quorvane-decode --csv' "$err"

echo "$((7 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
