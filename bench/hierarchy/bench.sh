#!/bin/sh
# The cluster tree over the demo table beside SQLite's ORDER BY that gives the
# same grouping (see README.md here). Run by bench/run.sh with BUILD and
# DEMO_DB set.
set -eu
: "${BUILD:?}" "${DEMO_DB:?}"
exec "$BUILD/bench/hierarchy/bench_hierarchy" "$DEMO_DB"
