#!/bin/sh
# Times quorvane-decode streaming a large generated capture (mostly long frames) into
# /dev/null, beside cat reading the same file, and reports throughput and peak memory.
# Usage: bench/run_cli_bench.sh [SIZE_MB] [BUILD_DIR]   (defaults: 64, build/default)
set -eu

size_mb=${1:-64}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/default}

script=run_cli_bench.sh
. "$root/bench/decoder_build.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
capture=$work/bulk.kss
"$build/tools/quorvane-make-capture" "$capture" --size-mb "$size_mb"
bytes=$(wc -c <"$capture")

# Warm the page cache so both runs read from memory.
cat "$capture" >/dev/null

/usr/bin/time -f '%e %U %S %M' -o "$work/cat.time" cat "$capture" >/dev/null
/usr/bin/time -f '%e %U %S %M' -o "$work/decode.time" \
  "$build/src/cli/quorvane-decode" --max-records 0 --csv /dev/null --dump /dev/null "$capture"

report() {
  # elapsed user system maxrss(KiB) -> one line with MB/s of wall and CPU time
  awk -v name="$1" -v bytes="$bytes" '{
    wall = $1; cpu = $2 + $3; mb = bytes / 1048576;
    printf "%-16s %8.1f MiB  wall %6.2f s (%7.1f MiB/s)  cpu %6.2f s (%7.1f MiB/s)  peak RSS %6.1f MiB\n",
      name, mb, wall, (wall > 0 ? mb / wall : 0), cpu, (cpu > 0 ? mb / cpu : 0), $4 / 1024
  }' "$2"
}
report cat "$work/cat.time"
report quorvane-decode "$work/decode.time"
