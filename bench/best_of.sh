# Sourced by the timed bench scripts. Expects $runs and $work.
#
# best_of NAME COMMAND...: runs the command $runs times, keeps the shortest wall time (ns) in
# $work/NAME.best, the least CPU time (user + system, s) in $work/NAME.cpu and the largest peak
# RSS (KiB) in $work/NAME.rss. On a busy machine the CPU time is the steadier figure.
# CLEAN, when set, names files removed before each run (outputs that must not be replaced);
# OK_STATUS an exit status besides 0 that counts as a normal end (the decoder's 3 for red alarms).
best_of() {
  name=$1
  shift
  best=
  cpu=
  rss=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    # shellcheck disable=SC2086  # a list of files
    [ -z "${CLEAN:-}" ] || rm -f ${CLEAN}
    start=$(date +%s%N)
    /usr/bin/time -f '%M %U %S' -o "$work/usage" "$@" 2>/dev/null >/dev/null ||
      [ "$?" -eq "${OK_STATUS:-0}" ]
    elapsed=$(($(date +%s%N) - start))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
    run_rss=$(tail -n 1 "$work/usage" | cut -d' ' -f1)
    run_cpu=$(tail -n 1 "$work/usage" | awk '{ print $2 + $3 }')
    if [ "$run_rss" -gt "$rss" ]; then rss=$run_rss; fi
    if [ -z "$cpu" ] || awk -v a="$run_cpu" -v b="$cpu" 'BEGIN { exit !(a < b) }'; then
      cpu=$run_cpu
    fi
    i=$((i + 1))
  done
  echo "$best" >"$work/$name.best"
  echo "$rss" >"$work/$name.rss"
  echo "$cpu" >"$work/$name.cpu"
}
