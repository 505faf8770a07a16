#!/bin/sh
# Times quorvane-decode turning a capture of long frames with random field values (a text time
# tag before each) into files: the CSV table with --max-records 0, and the dump with the CSV.
# Beside it, in the same run, `cat` reading the capture plus `cp` writing a file of the CSV's
# size: the disk's own time for the same bytes. Each is run several times and the best wall
# time is kept, as other work on the machine only ever adds time.
# Usage: bench/run_throughput_bench.sh [SIZE_MB] [RUNS] [BUILD_DIR]   (defaults: 41, 5,
#        build/default). THREADS in the environment is passed as --threads (default: one per core);
#        DECODER names another decoder binary to time (an earlier build, for before and after);
#        BENCH_DIR names the folder for the capture and the outputs (default: a new folder under
#        /tmp). The decoder syncs each file it writes before renaming it into place, which `cp`
#        does not, so a synced copy (`dd conv=fsync`) is timed too: the disk's own time for
#        durable bytes. On a tmpfs folder (/dev/shm) syncs cost nothing.
set -eu

size_mb=${1:-41}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/default}
decoder=${DECODER:-$build/src/cli/quorvane-decode}
threads_option=${THREADS:+--threads=$THREADS}

script=run_throughput_bench.sh
. "$root/bench/bench_build.sh"

work=$(mktemp -d "${BENCH_DIR:-/tmp}/quorvane-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
capture=$work/random-long.kss
"$build/tools/quorvane-make-capture" "$capture" --random-long --size-mb "$size_mb" 2>/dev/null
capture_bytes=$(wc -c <"$capture")
# Warm the page cache so every run reads from memory.
cat "$capture" >/dev/null

. "$root/bench/best_of.sh"
CLEAN="$work/out.csv $work/out.dump $work/copy.csv"

# A reference CSV for the size of the copy.
"$decoder" --max-records 0 --csv "$work/reference.csv" "$capture" 2>/dev/null
csv_bytes=$(wc -c <"$work/reference.csv")

best_of disk sh -c 'cat "$1" >/dev/null && cp "$2" "$3"' sh "$capture" "$work/reference.csv" \
  "$work/copy.csv"
best_of synced sh -c 'cat "$1" >/dev/null && dd if="$2" of="$3" bs=1M conv=fsync status=none' \
  sh "$capture" "$work/reference.csv" "$work/copy.csv"
# shellcheck disable=SC2086  # the thread option is one word or none
best_of csv "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" "$capture"
# shellcheck disable=SC2086
best_of dump_csv "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" \
  --dump "$work/out.dump" "$capture"

echo "capture $capture_bytes bytes, CSV $csv_bytes bytes, best of $runs runs," \
  "threads ${THREADS:-default}, in $(df --output=fstype "$work" | tail -n 1) $(dirname "$work"),"\
  "load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v bytes="$capture_bytes" -v disk="$(cat "$work/disk.best")" \
  -v synced="$(cat "$work/synced.best")" -v synced_cpu="$(cat "$work/synced.cpu")" \
  -v csv="$(cat "$work/csv.best")" -v both="$(cat "$work/dump_csv.best")" \
  -v disk_cpu="$(cat "$work/disk.cpu")" -v csv_cpu="$(cat "$work/csv.cpu")" \
  -v both_cpu="$(cat "$work/dump_csv.cpu")" \
  -v csv_rss="$(cat "$work/csv.rss")" -v both_rss="$(cat "$work/dump_csv.rss")" 'BEGIN {
    mb = bytes / 1e6
    printf "%-16s %8s %10s %10s %8s %10s %10s %12s\n", "run", "wall s", "MB/s", "x cat+cp",
      "cpu s", "MB/cpu-s", "x cat+cp", "peak RSS MB"
    printf "%-16s %8.3f %10s %10s %8.3f %10s %10s\n", "cat + cp", disk / 1e9, "", "", disk_cpu,
      "", ""
    printf "%-16s %8.3f %10s %10.1f %8.3f %10s %10s\n", "cat + synced cp", synced / 1e9, "",
      synced / disk, synced_cpu, "", ""
    printf "%-16s %8.3f %10.1f %10.1f %8.3f %10.1f %10.1f %12.1f\n", "capture to CSV", csv / 1e9,
      mb / (csv / 1e9), csv / disk, csv_cpu, mb / csv_cpu, csv_cpu / disk_cpu, csv_rss / 1024
    printf "%-16s %8.3f %10.1f %10s %8.3f %10.1f %10s %12.1f\n", "to dump and CSV", both / 1e9,
      mb / (both / 1e9), "", both_cpu, mb / both_cpu, "", both_rss / 1024
  }'
