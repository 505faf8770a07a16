#!/bin/bash
# A real TNC: Dire Wolf demodulates 9600 bit/s G3RUH audio of the sample pass's frames from its
# standard input and serves them on its KISS TCP port on 127.0.0.1; the decoder receives every
# frame and decodes the same records as from the file. Dire Wolf sends no time tags, so the
# decoder stamps each frame: the records are compared without their reception time.
# Skips only when direwolf is missing.
# usage: direwolf_live_test.sh DECODER AUDIO_TOOL CAPTURE
set -u
decoder=$1
audio_tool=$2
capture=$3
source "$(dirname "$0")/live_peer_lib.sh"
skip_without direwolf

work=$(mktemp -d)
direwolf_pid=
decoder_pid=
cleanup() {
  exec 3>&- 2>/dev/null
  [ -n "$decoder_pid" ] && kill "$decoder_pid" 2>/dev/null
  [ -n "$direwolf_pid" ] && kill "$direwolf_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

kiss_ready() { grep -q "Ready to accept KISS TCP client" "$work/direwolf.log"; }
connected() { grep -q "receiving from" "$work/live.err"; }
recorded_all() { same_size "$work/live.kss" "$capture"; }

"$audio_tool" "$capture" "$work/pass.raw" 48000 || { echo "FAIL: no audio"; exit 1; }

# Dire Wolf reads its audio from a pipe that stays open until the decoder has everything, so it
# neither exits early nor sends frames before the decoder is connected.
mkfifo "$work/audio"
# The AGW port is not needed and stays closed.
port=
for _ in 1 2 3 4 5; do
  candidate=$(candidate_port)
  printf 'ADEVICE stdin null\nARATE 48000\nACHANNELS 1\nCHANNEL 0\nMODEM 9600\nKISSPORT %d\nAGWPORT 0\n' \
    "$candidate" >"$work/direwolf.conf"
  exec 3<>"$work/audio"
  direwolf -c "$work/direwolf.conf" -t 0 -q hd - <"$work/audio" >"$work/direwolf.log" 2>&1 &
  direwolf_pid=$!
  if wait_for 50 kiss_ready; then port=$candidate; break; fi
  kill "$direwolf_pid" 2>/dev/null
  wait "$direwolf_pid" 2>/dev/null
  direwolf_pid=
  exec 3>&-
done
[ -n "$port" ] || { echo "FAIL: Dire Wolf did not open its KISS port"; cat "$work/direwolf.log"; exit 1; }

"$decoder" --tnc "127.0.0.1:$port" --csv "$work/live.csv" --dump "$work/live.dump" \
  --record-capture "$work/live.kss" --duration 120 2>"$work/live.err" &
decoder_pid=$!
wait_for 50 connected || {
  echo "FAIL: the decoder did not connect"
  cat "$work/live.err" "$work/direwolf.log"
  exit 1
}

cat "$work/pass.raw" >&3
wait_for 600 recorded_all || echo "FAIL: the recording did not grow to the capture's size"
kill -TERM "$decoder_pid"
wait "$decoder_pid"
status=$?
decoder_pid=
exec 3>&-
cat "$work/live.err"
echo "Dire Wolf decoded $(grep -c 'U frame UI\|QRVN1>CQ' "$work/direwolf.log") frames"

"$decoder" --max-records 0 --csv "$work/file.csv" --dump "$work/file.dump" "$capture" ||
  { echo "FAIL: the decoder did not read the capture"; exit 1; }

frames=$(wc -l <"$work/file.dump")
check "decoder exit status 0 after SIGTERM (was $status)" [ "$status" -eq 0 ]
check "every frame received and stamped" grep -q "received $frames frames from 127.0.0.1:$port, $frames time tags added" "$work/live.err"
check "dump from Dire Wolf equals the dump from the file" cmp "$work/live.dump" "$work/file.dump"
cut -d';' -f2- "$work/live.csv" >"$work/live.values"
cut -d';' -f2- "$work/file.csv" >"$work/file.values"
check "CSV values from Dire Wolf equal those from the file" cmp "$work/live.values" "$work/file.values"
check "CSV holds 240 rows" [ "$(wc -l <"$work/live.csv")" -eq 241 ]
"$decoder" --max-records 0 --csv "$work/reread.csv" "$work/live.kss" >/dev/null 2>&1
check "the recording reads back to the live CSV" cmp "$work/reread.csv" "$work/live.csv"
exit $failed
