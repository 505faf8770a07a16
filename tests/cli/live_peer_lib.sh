# Shared by the tests that run the decoder against a real peer: sourced, not run.

# skip_without TOOL: ends the test as skipped (ctest's SKIP_RETURN_CODE 77) when TOOL is missing.
skip_without() {
  if ! command -v "$1" >/dev/null; then
    echo "SKIP: $1 is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
}

# wait_for TENTHS COMMAND...: waits up to TENTHS tenths of a second for COMMAND to succeed.
wait_for() {
  local limit=$1
  shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# candidate_port: a port to try listening on, below the range the system hands out to outgoing
# connections, so that tests running beside this one do not take it meanwhile.
candidate_port() { echo $((20000 + RANDOM % 12000)); }

# same_size A B: both files exist with the same size.
same_size() { [ -e "$1" ] && [ "$(stat -c %s "$1")" = "$(stat -c %s "$2")" ]; }

# check TEXT COMMAND...: prints ok or FAIL for TEXT; a failure sets failed=1.
failed=0
check() {
  if "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1"; failed=1; fi
}
