# Sourced by the decoder's timed scripts: builds the decoder and the capture generator into
# $build when they are missing, and checks for /usr/bin/time. Needs $root, $build and $script.
if [ ! -x "$build/src/cli/quorvane-decode" ] || [ ! -x "$build/tools/quorvane-make-capture" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target quorvane-decode quorvane-make-capture
fi
if [ ! -x /usr/bin/time ]; then
  echo "$script needs /usr/bin/time (Debian package 'time')" >&2
  exit 1
fi
