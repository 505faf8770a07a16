#!/bin/sh
# Runs a test program against a throwaway PostgreSQL server: pg_virtualenv (Debian's
# postgresql-common) makes a temporary cluster, runs the command with PGHOST, PGPORT, PGUSER and
# PGPASSWORD set for it, and removes the cluster afterwards. The server's URI, without a
# database, goes to the tests in QUORVANE_TEST_POSTGRES_URI. Without PostgreSQL the run fails.
# Usage: run_with_postgres.sh PROGRAM [ARGUMENTS...]
set -eu
if ! command -v pg_virtualenv >/dev/null 2>&1; then
  echo "run_with_postgres.sh: pg_virtualenv not found (Debian package postgresql-common)" >&2
  exit 1
fi
# As root, pg_virtualenv always names its cluster 15/regress, so two runs at once (the sanitizer
# and the release build) take turns through a lock, which the server does not inherit (-o): a
# server a test restarts, or one left by a killed run, never holds the next run up. It reads nothing from standard input here;
# CI runs without one.
exec flock -o "${TMPDIR:-/tmp}/quorvane-pg-virtualenv.lock" pg_virtualenv sh -c '
  set -eu
  export QUORVANE_TEST_POSTGRES_URI="postgresql://$PGUSER:$PGPASSWORD@$PGHOST:$PGPORT"
  exec "$@"' run_with_postgres "$@" </dev/null
