#!/usr/bin/env bash
# The window as an X11 window manager sees it, on a real X server (Xvfb): a fixed frame that
# may be moved and closed but neither resized nor maximized, with the program's icon.
# usage: window_frame_test.sh WINDOW_PROGRAM CAPTURE
set -uo pipefail
program=$1 capture=$2
if [ -z "${QUORVANE_UNDER_XVFB:-}" ]; then
  QUORVANE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT
env -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  "$program" "$capture" >/dev/null 2>&1 &
pid=$!
window=
for _ in $(seq 100); do
  window=$(xwininfo -root -tree 2>/dev/null |
    awk '/"Quorvane Telemetry Decoder": \("quorvane-decoder"/ { print $1; exit }')
  [ -n "$window" ] && break
  sleep 0.1
done
check "the window appears within 10 s" test -n "$window"
[ -n "$window" ] || exit 1

motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
functions=$(echo "$motif" | awk -F'[=,]' '{ print $3 + 0 }')
check "Motif hints are set ($motif)" grep -q '= 0x3,' <<<"$motif"
check "no resize (function bit 0x2)" test $((functions & 0x2)) -eq 0
check "no maximize (function bit 0x10)" test $((functions & 0x10)) -eq 0
check "may be moved and closed" test $((functions & 0x24)) -eq $((0x24))
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
check "minimum size equals maximum size" test \
  "$(grep 'minimum size' <<<"$hints" | sed 's/.*: //')" = "$(grep 'maximum size' <<<"$hints" | sed 's/.*: //')"
check "the program's icon is set" bash -c "xprop -id $window _NET_WM_ICON | grep -q 'Icon ('"

echo "$((7 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
