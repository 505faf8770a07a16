#!/bin/sh
# Times quorvane-decode turning a capture of long frames with random field values (a text time
# tag before each) into files: the CSV table with --max-records 0, and the dump with the CSV.
# Beside it, in the same run, `cat` reading the capture plus `cp` writing a file of the CSV's
# size: the disk's own time for the same bytes. Each is run several times and the best wall
# time is kept, as other work on the machine only ever adds time.
# Usage: bench/run_throughput_bench.sh [SIZE_MB] [RUNS] [BUILD_DIR]   (defaults: 41, 5,
#        build/default). THREADS in the environment is passed as --threads (default: one per core).
set -eu

size_mb=${1:-41}
runs=${2:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${3:-$root/build/default}
decoder=$build/src/cli/quorvane-decode
threads_option=${THREADS:+--threads=$THREADS}

if [ ! -x "$decoder" ] || [ ! -x "$build/tools/quorvane-make-capture" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target quorvane-decode quorvane-make-capture
fi
if [ ! -x /usr/bin/time ]; then
  echo "run_throughput_bench.sh needs /usr/bin/time (Debian package 'time')" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
capture=$work/random-long.kss
"$build/tools/quorvane-make-capture" "$capture" --random-long --size-mb "$size_mb" 2>/dev/null
capture_bytes=$(wc -c <"$capture")
# Warm the page cache so every run reads from memory.
cat "$capture" >/dev/null

now() { date +%s%N; }

# best_of NAME COMMAND...: runs the command $runs times, keeps the shortest wall time (ns) in
# $work/NAME.best and the largest peak RSS (KiB) in $work/NAME.rss.
best_of() {
  name=$1
  shift
  best=
  rss=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    rm -f "$work/out.csv" "$work/out.dump" "$work/copy.csv"
    start=$(now)
    /usr/bin/time -f %M -o "$work/rss" "$@" 2>/dev/null >/dev/null
    elapsed=$(($(now) - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    run_rss=$(tail -n 1 "$work/rss")
    if [ "$run_rss" -gt "$rss" ]; then rss=$run_rss; fi
    i=$((i + 1))
  done
  echo "$best" >"$work/$name.best"
  echo "$rss" >"$work/$name.rss"
}

# A reference CSV for the size of the copy.
"$decoder" --max-records 0 --csv "$work/reference.csv" "$capture" 2>/dev/null
csv_bytes=$(wc -c <"$work/reference.csv")

best_of disk sh -c 'cat "$1" >/dev/null && cp "$2" "$3"' sh "$capture" "$work/reference.csv" \
  "$work/copy.csv"
# shellcheck disable=SC2086  # the thread option is one word or none
best_of csv "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" "$capture"
# shellcheck disable=SC2086
best_of dump_csv "$decoder" $threads_option --max-records 0 --csv "$work/out.csv" \
  --dump "$work/out.dump" "$capture"

echo "capture $capture_bytes bytes, CSV $csv_bytes bytes, best of $runs runs," \
  "threads ${THREADS:-default}, load: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v bytes="$capture_bytes" -v disk="$(cat "$work/disk.best")" \
  -v csv="$(cat "$work/csv.best")" -v both="$(cat "$work/dump_csv.best")" \
  -v csv_rss="$(cat "$work/csv.rss")" -v both_rss="$(cat "$work/dump_csv.rss")" 'BEGIN {
    mb = bytes / 1e6
    printf "cat + cp          %7.3f s\n", disk / 1e9
    printf "capture to CSV    %7.3f s  %7.1f MB/s  %5.1f x cat + cp  peak RSS %5.1f MB\n",
      csv / 1e9, mb / (csv / 1e9), csv / disk, csv_rss / 1024
    printf "to dump and CSV   %7.3f s  %7.1f MB/s                     peak RSS %5.1f MB\n",
      both / 1e9, mb / (both / 1e9), both_rss / 1024
  }'
