#!/bin/sh
# Peak memory and time of quorvane-decode (--max-records 0) on large SatNOGS exports: one export
# of LINES lines, newest first, and the same lines as 8 exports of the same weeks (every 8th
# frame, as of 8 stations) joined one after the other, each newest first. Each run's peak RSS must stay under LIMIT_MB, and
# the joined exports must load within twice the time of the single one; the script exits 1
# otherwise. With OTHER_BUILD, the decoder built there runs on the same files for comparison
# (on OTHER_INPUTS: "ordered joined", or one of them when the other takes too long there).
# Usage: bench/run_export_bench.sh [LINES] [BUILD_DIR] [LIMIT_MB] [OTHER_BUILD] [OTHER_INPUTS]
# (defaults: 8000000, build/default, 50). The files (about 170 bytes a line) are made in a temporary
# directory (TMPDIR) and removed after.
set -eu

lines=${1:-8000000}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/default}
limit_mb=${3:-50}
other=${4:-}
other_inputs=${5:-ordered joined}

script=run_export_bench.sh
. "$root/bench/bench_build.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Three 64-byte frames a second from 2026-01-01 on, each frame its own by its number; a line's
# time comes from its number, so the order of the lines is all that the two files differ in.
make_export() {
  awk -v lines="$lines" -v parts="$1" '
    BEGIN {
      prefix = "86A2406098A4606686A4406040A8E0AE6E8A96404061A0F0"
      for (i = 0; i < 36; i++) prefix = prefix "5A"
      for (p = 0; p < parts; p++) {
        last = lines - 1 - (lines - 1 - p) % parts
        for (n = last; n >= p; n -= parts) {
          s = int(n / 3)
          printf "2026-01-%02d %02d:%02d:%02d|%s%08X||Station_7-JO62\n", \
            1 + int(s / 86400), int(s / 3600) % 24, int(s / 60) % 60, s % 60, prefix, n
        }
      }
    }' >"$work/$2.csv"
}

make_export 1 ordered
make_export 8 joined

# Prints "seconds peak_kib" of one run.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/run.time" \
    "$1/src/cli/quorvane-decode" --quiet --max-records 0 --csv /dev/null --dump /dev/null \
    "$work/$2.csv"
  tail -n 1 "$work/run.time"
}

over=0
for dir in "$build" ${other:+"$other"}; do
  ordered_s=
  inputs="ordered joined"
  [ "$dir" = "$build" ] || inputs=$other_inputs
  for input in $inputs; do
    set -- $(measure "$dir" "$input")
    seconds=$1
    rss_kib=$2
    verdict=ok
    if [ "$dir" = "$build" ] && [ "$rss_kib" -ge $((limit_mb * 1024)) ]; then
      verdict="OVER ${limit_mb} MB"
      over=1
    fi
    if [ "$input" = ordered ]; then
      ordered_s=$seconds
    elif [ "$dir" = "$build" ] && [ "$(echo "$seconds $ordered_s" | awk '{ print ($1 > 2 * $2) }')" = 1 ]; then
      verdict="$verdict, OVER twice the ordered time"
      over=1
    fi
    printf '%-40s %-7s %9s lines %6s MiB  wall %7.2f s  peak RSS %7.1f MiB  %s\n' "$dir" "$input" \
      "$lines" "$(($(wc -c <"$work/$input.csv") / 1048576))" "$seconds" \
      "$(echo "$rss_kib" | awk '{ print $1 / 1024 }')" "$verdict"
  done
done
exit "$over"
