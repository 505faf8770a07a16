#!/usr/bin/env bash
# Builds everything and runs every test: the sanitizer build of the core and the command-line
# decoder, a short run of every fuzz target, then the full build with the window tests.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh test

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j2
ctest --preset sanitize -j2

fuzz/run_short.sh 10

cmake --preset default >/dev/null
cmake --build --preset default -j2
ctest --preset default -j2
