#!/bin/sh
# Builds the fuzz preset and runs every fuzz target for a bounded time (default 10 s each) on a
# scratch copy of its seed corpus. An input that breaks a target is kept in build/fuzz/findings
# and the script fails. Usage: fuzz/run_short.sh [SECONDS_PER_TARGET]
set -eu

seconds=${1:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# target, longest input in bytes
targets="capture_loader 4096
config_file 1024
decode_options 512
frame_decoder 400
frame_line 2048
limits_file 4096"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target $(echo "$targets" | awk '{printf "%s_fuzzer ", $1}')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
findings="$root/build/fuzz/findings"
mkdir -p "$findings"

echo "$targets" | while read -r name max_len; do
  # New inputs go to the scratch copy, so the committed seeds stay as they are.
  mkdir "$work/$name"
  cp fuzz/corpus/"$name"/* "$work/$name/"
  dictionary=fuzz/dictionaries/$name.dict
  set -- -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$findings/$name-"
  [ -f "$dictionary" ] && set -- "$@" -dict="$dictionary"
  if build/fuzz/fuzz/"$name"_fuzzer "$@" "$work/$name" >"$work/$name.log" 2>&1; then
    printf '%s_fuzzer: %s\n' "$name" "$(grep -E '^#[0-9]+[[:space:]]+DONE' "$work/$name.log")"
  else
    tail -n 40 "$work/$name.log"
    echo "$name""_fuzzer failed; the input is in $findings" >&2
    exit 1
  fi
done
