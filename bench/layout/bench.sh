#!/bin/sh
# Treemap layouts beside d3-hierarchy in Node.js (see README.md here). Run by
# bench/run.sh with ROOT and BUILD set; needs node and npm, which it installs
# through tools/install-deps.sh --bench when they are missing.
set -eu
: "${ROOT:?}" "${BUILD:?}"
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    "$ROOT/tools/install-deps.sh" --bench
fi
BUILD_DIR=$BUILD BENCH_NO_BUILD=1 exec "$ROOT/bench/layout/run_compare.sh"
