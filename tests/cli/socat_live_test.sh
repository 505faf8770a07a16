#!/bin/bash
# socat serves the sample pass as a KISS TCP server on 127.0.0.1; the decoder's CSV, dump and
# recording from that link equal what it makes of the file. Skips only when socat is missing.
# usage: socat_live_test.sh DECODER CAPTURE
set -u
decoder=$1
capture=$2
source "$(dirname "$0")/live_peer_lib.sh"
skip_without socat

work=$(mktemp -d)
socat_pid=
decoder_pid=
cleanup() {
  [ -n "$decoder_pid" ] && kill "$decoder_pid" 2>/dev/null
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

listening() { grep -q "listening on" "$work/socat.log"; }
recorded_all() { same_size "$work/live.kss" "$capture"; }

# A free port: socat gives up at once when the port is taken, so try a few.
port=
for _ in 1 2 3 4 5; do
  candidate=$(candidate_port)
  socat -d -d -u "FILE:$capture" "TCP-LISTEN:$candidate,reuseaddr,bind=127.0.0.1" \
    2>"$work/socat.log" &
  socat_pid=$!
  if wait_for 50 listening; then port=$candidate; break; fi
  kill "$socat_pid" 2>/dev/null
  socat_pid=
done
[ -n "$port" ] || { echo "FAIL: socat did not listen"; cat "$work/socat.log"; exit 1; }

"$decoder" --tnc "127.0.0.1:$port" --csv "$work/live.csv" --dump "$work/live.dump" \
  --record-capture "$work/live.kss" --duration 30 2>"$work/live.err" &
decoder_pid=$!
wait_for 100 recorded_all || { echo "FAIL: the recording did not grow to the capture's size"; }
kill -TERM "$decoder_pid"
wait "$decoder_pid"
status=$?
decoder_pid=
cat "$work/live.err"

"$decoder" --max-records 0 --csv "$work/file.csv" --dump "$work/file.dump" "$capture" ||
  { echo "FAIL: the decoder did not read the capture"; exit 1; }

check "decoder exit status 0 after SIGTERM (was $status)" [ "$status" -eq 0 ]
check "recording equals the capture" cmp "$work/live.kss" "$capture"
check "CSV from the link equals the CSV from the file" cmp "$work/live.csv" "$work/file.csv"
check "dump from the link equals the dump from the file" cmp "$work/live.dump" "$work/file.dump"
check "CSV holds 240 rows" [ "$(wc -l <"$work/live.csv")" -eq 241 ]
exit $failed
