#!/bin/sh
# Times limits checking: quorvane-decode turning the throughput benchmark's capture (long frames
# with random field values, about 180,000 of them at 41 MB) into the CSV table with
# --max-records 0, without limits, with --limits, and with --limits and --alarms, using the
# package's example limits file. Random values cross the bounds all the time, so the alarms file
# is far longer than any real pass gives: the worst case. Each run is repeated and the best wall
# time and least CPU time are kept; the goal is at most 10% over the run without limits.
# Usage: bench/run_limits_bench.sh [SIZE_MB] [RUNS] [BUILD_DIR]   (defaults: 41, 5,
#        build/default). THREADS in the environment is passed as --threads; BENCH_DIR names the
#        folder for the capture and the outputs (default: a new folder under /tmp).
set -eu

size_mb=${1:-41}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/default}
decoder=$build/src/cli/quorvane-decode
limits=$root/packaging/limits.conf.example
threads_option=${THREADS:+--threads=$THREADS}

script=run_limits_bench.sh
. "$root/bench/bench_build.sh"

work=$(mktemp -d "${BENCH_DIR:-/tmp}/quorvane-limits-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
capture=$work/random-long.kss
"$build/tools/quorvane-make-capture" "$capture" --random-long --size-mb "$size_mb" 2>/dev/null
cat "$capture" >/dev/null

. "$root/bench/best_of.sh"
CLEAN="$work/out.csv $work/alarms.csv"
# Exit status 3 (a channel went red) is the expected end of the runs with limits.
OK_STATUS=3

# shellcheck disable=SC2086  # the thread option is one word or none
best_of plain "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" "$capture"
# shellcheck disable=SC2086
best_of limits "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" \
  --limits "$limits" "$capture"
# shellcheck disable=SC2086
best_of alarms "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" \
  --limits "$limits" --alarms "$work/alarms.csv" "$capture"
frames=$(grep -c '' "$work/out.csv")
alarms=$(grep -c '' "$work/alarms.csv")

echo "capture $(wc -c <"$capture") bytes, $((frames - 1)) long records, $((alarms - 1)) alarms" \
  "written, best of $runs runs, threads ${THREADS:-default}, load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %8s %8s %10s %10s\n' run "wall s" "cpu s" "wall +%" "cpu +%"
for name in plain limits alarms; do
  wall=$(cat "$work/$name.best") cpu=$(cat "$work/$name.cpu")
  plain_wall=$(cat "$work/plain.best") plain_cpu=$(cat "$work/plain.cpu")
  awk -v n="$name" -v w="$wall" -v c="$cpu" -v pw="$plain_wall" -v pc="$plain_cpu" 'BEGIN {
    label = n == "plain" ? "CSV" : n == "limits" ? "CSV + --limits" : "CSV + --limits --alarms"
    printf "%-22s %8.3f %8.3f %10.1f %10.1f\n", label, w / 1e9, c, (w / pw - 1) * 100,
      (c / pc - 1) * 100
  }'
done
