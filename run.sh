#!/usr/bin/env bash
# Starts the decoder on the bundled sample capture: the window when a display is available,
# otherwise the command-line decoder, which writes the table, the report and the frame dump.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh run

cmake --preset app >/dev/null
cmake --build --preset app -j2

sample=examples/sample-pass.kss
window=build/app/src/app/quorvane-decoder
if [ -x "$window" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$window" "$sample" "$@"
fi
out=build/sample-output
mkdir -p "$out"
build/app/src/cli/quorvane-decode --csv "$out/sample-pass.csv" --report "$out/sample-pass.tlm" \
  --dump "$out/sample-pass.dump" "$sample" "$@"
echo "Wrote $out/sample-pass.csv, $out/sample-pass.tlm and $out/sample-pass.dump"
