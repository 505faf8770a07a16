#!/usr/bin/env bash
# The window program's answers that need no window: --help and --version print and end with 0,
# a start without a display (or with one that does not answer) ends with one line saying so,
# never with Qt's abort, and an unknown option is refused.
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

# A DISPLAY naming an X server that is not there gets the same hint, never Qt's abort.
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4093 "$program" >"$out" 2>"$err"
status=$?
check "an absent X server ends with 1, not an abort (was $status)" test "$status" -eq 1
check "an absent X server is told in the same one line" grep -q \
  '^quorvane-decoder: the window needs a display (no X server answers at DISPLAY=:4093).*quorvane-decode --csv' "$err"

# An option the program does not know is refused, not opened as a capture of that name.
# (A program that took it for a capture would open its window and wait: the timeout ends it.)
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 30 "$program" --bogus \
  >"$out" 2>"$err"
status=$?
check "an unknown option ends with 2 (was $status)" test "$status" -eq 2
check "an unknown option is named" grep -qx \
  'quorvane-decoder: unknown option --bogus (see quorvane-decoder --help)' "$err"

echo "$((11 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
