#!/bin/sh
# Times the mission charts' queries on a generated archive of about ten years of passes
# (FRAMES frames, default 10 million; bench/archive_mission_generator.cpp): the queries inside
# one process (quorvane_archive_series_time: whole mission, three channels, zoom steps); in a build
# with the window, the Mission window's chart querying and drawing them (quorvane_mission_chart_time,
# with its peak memory); and `quorvane-decode --archive DB --series CHANNEL --csv FILE` over the
# whole archive, best wall time of RUNS runs with its peak memory. ARCHIVE names an archive made before (generating 10
# million frames takes minutes and a few GB); without it one is generated and removed after.
# Usage: bench/run_series_bench.sh [RUNS] [BUILD_DIR]   (defaults: 5, build/default)
set -eu

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/default}
decoder=$build/src/cli/quorvane-decode
frames=${FRAMES:-10000000}

script=run_series_bench.sh
targets="quorvane_archive_series_time quorvane_archive_mission_generator"
. "$root/bench/bench_build.sh"
window_built=$(grep -c '^QUORVANE_BUILD_WINDOW:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ "$window_built" = 1 ] && [ ! -x "$build/bench/quorvane_mission_chart_time" ]; then
  cmake --build "$build" -j2 --target quorvane_mission_chart_time
fi

work=$(mktemp -d "${BENCH_DIR:-/tmp}/quorvane-series-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
archive=${ARCHIVE:-}
if [ -z "$archive" ]; then
  archive=$work/mission.sqlite
  start=$(date +%s)
  "$build/bench/quorvane_archive_mission_generator" "$archive" "$frames" >"$work/generated.txt"
  echo "generated $(tail -n 1 "$work/generated.txt") in $(($(date +%s) - start)) s," \
    "file $(wc -c <"$archive") bytes"
  grep spike "$work/generated.txt" || true
fi

"$build/bench/quorvane_archive_series_time" "$archive" "$runs"
if [ "$window_built" = 1 ]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/quorvane_mission_chart_time" "$archive" "$runs"
fi

best=
rss=0
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work/usage" "$decoder" --quiet --archive "$archive" \
    --series "long:Battery Voltage" --csv "$work/series.csv"
  elapsed=$(($(date +%s%N) - start))
  run_rss=$(tail -n 1 "$work/usage")
  if [ "$run_rss" -gt "$rss" ]; then rss=$run_rss; fi
  if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  i=$((i + 1))
done
echo "--series over the whole archive: best $(awk -v ns="$best" 'BEGIN { printf "%.1f", ns / 1e6 }')" \
  "ms, $(($(wc -l <"$work/series.csv") - 1)) rows, peak $(awk -v k="$rss" 'BEGIN { printf "%.1f", k / 1024 }') MiB"
