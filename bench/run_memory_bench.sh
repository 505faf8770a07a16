#!/bin/sh
# Peak memory of quorvane-decode on hostile and large inputs, in both modes (the window-sized
# default and --max-records 0): a generated capture of SIZE_MB and a 2 GiB sparse file with one
# C0 at its end. Each run's peak RSS must stay under LIMIT_MB; the script exits 1 otherwise.
# Usage: bench/run_memory_bench.sh [SIZE_MB] [BUILD_DIR] [LIMIT_MB]   (defaults: 1024,
# build/default, 50). The files are made in a temporary directory (TMPDIR) and removed after.
set -eu

size_mb=${1:-1024}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/default}
limit_mb=${3:-50}

script=run_memory_bench.sh
. "$root/bench/bench_build.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
"$build/tools/quorvane-make-capture" "$work/large.kss" --size-mb "$size_mb"
truncate -s 2G "$work/sparse.kss"
printf '\300' >>"$work/sparse.kss"

over=0
for input in large sparse; do
  for limit in 1000 0; do
    # Exit status 1 (a full table ends the batch in the default mode) is an expected outcome.
    /usr/bin/time -f '%e %M' -o "$work/run.time" \
      "$build/src/cli/quorvane-decode" --quiet --max-records "$limit" --csv /dev/null \
      --dump /dev/null "$work/$input.kss" || [ $? -eq 1 ]
    # time puts "Command exited with non-zero status" before its line for such runs.
    set -- $(tail -n 1 "$work/run.time")
    seconds=$1
    rss_kib=$2
    verdict=ok
    if [ "$rss_kib" -ge $((limit_mb * 1024)) ]; then
      verdict="OVER ${limit_mb} MB"
      over=1
    fi
    printf '%-7s %8s MiB  --max-records %-5s  wall %7.2f s  peak RSS %6.1f MiB  %s\n' \
      "$input" "$(($(wc -c <"$work/$input.kss") / 1048576))" "$limit" "$seconds" \
      "$(echo "$rss_kib" | awk '{ print $1 / 1024 }')" "$verdict"
  done
done
exit "$over"
