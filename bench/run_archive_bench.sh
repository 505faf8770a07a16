#!/bin/sh
# Times the mission archive through quorvane-decode: adding a capture of about 43 MB (180,000
# long frames and the short frames and beacons the generator mixes in) to a new SQLite file and,
# with POSTGRES=1, to a throwaway PostgreSQL server (pg_virtualenv); then, on an archive of
# about 2 million frames, its size against the frames' own bytes, the range export of one
# pass (600 s of frames) to CSV, the pass list, and the peak memory of each step; with
# POSTGRES=1 also the rate of adding those 2 million frames to PostgreSQL.
# Frames per second count every frame added; the best wall time of RUNS runs is kept (other
# work on the machine only ever adds time), with the CPU time beside it.
# Usage: bench/run_archive_bench.sh [RUNS] [BUILD_DIR]   (defaults: 3, build/default);
#        LARGE_FRAMES (default 1800000) sets the long frames of the large archive, BENCH_DIR
#        the folder for captures and archives (default: a new folder under /tmp).
set -eu

runs=${1:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/default}
decoder=$build/src/cli/quorvane-decode
large_frames=${LARGE_FRAMES:-1800000}

script=run_archive_bench.sh
. "$root/bench/bench_build.sh"

work=$(mktemp -d "${BENCH_DIR:-/tmp}/quorvane-archive-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
now() { date +%s%N; }

# timed NAME COMMAND...: the best wall time (ns) of $runs runs into $work/NAME.best, the CPU
# time (user + system, s) of that run into NAME.cpu, the largest peak RSS (KiB) into NAME.rss.
# PREPARE, when set, runs before each run (untimed).
timed() {
  name=$1
  shift
  best=
  rss=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    if [ -n "${PREPARE:-}" ]; then sh -c "$PREPARE"; fi
    start=$(now)
    /usr/bin/time -f '%M %U %S' -o "$work/usage" "$@" >/dev/null 2>"$work/$name.err"
    elapsed=$(($(now) - start))
    run_rss=$(tail -n 1 "$work/usage" | cut -d' ' -f1)
    if [ "$run_rss" -gt "$rss" ]; then rss=$run_rss; fi
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then
      best=$elapsed
      tail -n 1 "$work/usage" | awk '{ print $2 + $3 }' >"$work/$name.cpu"
    fi
    i=$((i + 1))
  done
  echo "$best" >"$work/$name.best"
  echo "$rss" >"$work/$name.rss"
}

ms() { awk -v ns="$(cat "$work/$1.best")" 'BEGIN { printf "%.1f", ns / 1e6 }'; }
rate() { awk -v n="$2" -v ns="$(cat "$work/$1.best")" 'BEGIN { printf "%.0f", n / (ns / 1e9) }'; }
mib() { awk -v k="$(cat "$work/$1.rss")" 'BEGIN { printf "%.1f", k / 1024 }'; }

capture=$work/pass.kss
"$build/tools/quorvane-make-capture" "$capture" --long-frames 180000 >"$work/capture.txt" 2>&1
frames=$("$decoder" --max-records 0 "$capture" 2>&1 | sed -n 's/.* \([0-9]*\) frames dumped.*/\1/p')
cat "$capture" >/dev/null

PREPARE="rm -f '$work/add.sqlite' '$work/add.sqlite-wal' '$work/add.sqlite-shm'" \
  timed add_sqlite "$decoder" --quiet --station bench --archive "$work/add.sqlite" "$capture"
echo "add to SQLite: $(wc -c <"$capture") bytes, $frames frames, best $(ms add_sqlite) ms" \
  "($(rate add_sqlite "$frames") frames/s), CPU $(cat "$work/add_sqlite.cpu") s," \
  "peak $(mib add_sqlite) MiB"

large=$work/large.kss
"$build/tools/quorvane-make-capture" "$large" --long-frames "$large_frames" >/dev/null 2>&1

if [ "${POSTGRES:-0}" = 1 ]; then
  # One throwaway server; each run adds to a fresh database on it. Then the large capture goes
  # into one more database: a batch that costs more the more the archive holds shows there as
  # a rate well below the small capture's.
  pg_virtualenv sh -c '
    set -eu
    decoder=$1 capture=$2 frames=$3 runs=$4 large=$5
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
      createdb "bench$i"
      start=$(date +%s%N)
      "$decoder" --quiet --station bench \
        --archive "postgresql://$PGUSER:$PGPASSWORD@$PGHOST:$PGPORT/bench$i" "$capture"
      elapsed=$(($(date +%s%N) - start))
      if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
      i=$((i + 1))
    done
    awk -v n="$frames" -v ns="$best" "BEGIN { printf \"add to PostgreSQL: best %.1f ms (%.0f frames/s)\\n\", ns / 1e6, n / (ns / 1e9) }"
    createdb large
    start=$(date +%s%N)
    "$decoder" --quiet --station bench \
      --archive "postgresql://$PGUSER:$PGPASSWORD@$PGHOST:$PGPORT/large" "$large"
    elapsed=$(($(date +%s%N) - start))
    added=$(psql -qAtc "SELECT count(*) FROM frames" large)
    awk -v n="$added" -v ns="$elapsed" "BEGIN { printf \"add of the large capture to PostgreSQL: %d frames, %.1f s (%.0f frames/s)\\n\", n, ns / 1e9, n / (ns / 1e9) }"
  ' sh "$decoder" "$capture" "$frames" "$runs" "$large" </dev/null 2>"$work/postgres.err" ||
    { echo "PostgreSQL run failed:" >&2; tail -n 20 "$work/postgres.err" >&2; }
fi

# The large archive: one capture of about 2 million frames added once.
"$decoder" --quiet --station bench --archive "$work/large.sqlite" "$large"
large_frames_total=$(sqlite3 "$work/large.sqlite" "SELECT count(*) FROM frames")
frame_bytes=$(sqlite3 "$work/large.sqlite" "SELECT sum(length(chunk)) FROM frames")
archive_bytes=$(wc -c <"$work/large.sqlite")
echo "large archive: $large_frames_total frames, $frame_bytes frame bytes, file $archive_bytes" \
  "bytes: $(awk -v a="$archive_bytes" -v f="$frame_bytes" 'BEGIN { printf "%.2f", a / f }')x"

# One pass of 600 s from the middle of the mission.
middle=$(sqlite3 "$work/large.sqlite" \
  "SELECT rx_time FROM frames ORDER BY rx_time LIMIT 1 OFFSET $((large_frames_total / 2))")
from=$(date -u -d "@$middle" '+%Y-%m-%d %H:%M:%S')
to=$(date -u -d "@$((middle + 599))" '+%Y-%m-%d %H:%M:%S')
pass_frames=$(sqlite3 "$work/large.sqlite" \
  "SELECT count(*) FROM frames WHERE rx_time BETWEEN $middle AND $((middle + 599))")
timed export "$decoder" --quiet --max-records 0 --archive "$work/large.sqlite" --from "$from" \
  --to "$to" --csv "$work/pass.csv"
timed empty "$decoder" --version
echo "range export of $pass_frames frames ($from .. $to) to CSV: best $(ms export) ms" \
  "(the program's start alone: $(ms empty) ms), peak $(mib export) MiB"
range_timer=$build/bench/quorvane_archive_range_time
if [ -x "$range_timer" ]; then "$range_timer" "$work/large.sqlite" "$from" "$to" 20; fi
timed passes "$decoder" --archive "$work/large.sqlite" --passes
echo "pass list of the large archive: best $(ms passes) ms, peak $(mib passes) MiB"
