#!/bin/sh
# Times the mission chart, query and draw as the Mission window does them, on a generated archive
# of about ten years of passes (FRAMES frames, default 10 million;
# bench/archive_mission_generator.cpp): the whole mission of one channel at 1,000 px, zoom steps
# down to one pass, three channels, and the peak memory of the process with the archive open.
# ARCHIVE names an archive made before; without it one is generated and removed after.
# Usage: bench/run_mission_chart_bench.sh [RUNS] [BUILD_DIR]   (defaults: 5, build/default)
set -eu

runs=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build/default}
frames=${FRAMES:-10000000}

script=run_mission_chart_bench.sh
. "$root/bench/bench_build.sh"
if [ ! -x "$build/bench/quorvane_mission_chart_time" ] ||
  [ ! -x "$build/bench/quorvane_archive_mission_generator" ]; then
  cmake --build "$build" -j2 --target quorvane_mission_chart_time \
    quorvane_archive_mission_generator
fi

work=$(mktemp -d "${BENCH_DIR:-/tmp}/quorvane-mission-chart-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
archive=${ARCHIVE:-}
if [ -z "$archive" ]; then
  archive=$work/mission.sqlite
  "$build/bench/quorvane_archive_mission_generator" "$archive" "$frames" >"$work/generated.txt"
  tail -n 1 "$work/generated.txt"
fi

QT_QPA_PLATFORM=offscreen /usr/bin/time -f 'process peak: %M KiB' \
  "$build/bench/quorvane_mission_chart_time" "$archive" "$runs"
