#!/bin/sh
# Builds the fuzz preset and runs the capture loader fuzzer for a bounded time (default 30 s)
# on a copy of the seed corpus. Usage: fuzz/run_short.sh [SECONDS]
set -eu

seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target capture_loader_fuzzer

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cp fuzz/corpus/capture_loader/* "$work/"
# New inputs go to the scratch copy, so the committed seeds stay as they are.
build/fuzz/fuzz/capture_loader_fuzzer -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 "$work"
