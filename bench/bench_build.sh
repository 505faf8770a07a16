# Sourced by the timed bench scripts: builds the decoder, the capture generator and the bench
# programs named in $targets (optional) into $build when any is missing, and checks for
# /usr/bin/time. Expects $root, $build and $script.
missing=
for program in "$build/src/cli/quorvane-decode" "$build/tools/quorvane-make-capture"; do
  [ -x "$program" ] || missing=1
done
for target in ${targets:-}; do
  [ -x "$build/bench/$target" ] || missing=1
done
if [ -n "$missing" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target quorvane-decode quorvane-make-capture ${targets:-}
fi
if [ ! -x /usr/bin/time ]; then
  echo "$script needs /usr/bin/time (Debian package 'time')" >&2
  exit 1
fi
