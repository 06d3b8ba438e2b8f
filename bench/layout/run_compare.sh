#!/bin/sh
# Lays out the same random trees with our treemap layouts and with
# d3-hierarchy's treemaps in Node.js, rounds alternating between the two, and
# prints both sides' figures with the ratios. d3-hierarchy is installed into
# the git-ignored bench/.scratch/ on first use, never into the product.
#
# Usage: bench/layout/run_compare.sh [--quick]
#   BUILD_DIR  the CMake build directory to use (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$repo/build}
case "$build" in /*) ;; *) build=$repo/$build ;; esac
scratch=$repo/bench/.scratch

if [ ! -f "$scratch/node_modules/d3-hierarchy/package.json" ]; then
    mkdir -p "$scratch"
    npm install --silent --no-audit --no-fund --prefix "$scratch" d3-hierarchy
fi
if [ -z "${BENCH_NO_BUILD:-}" ]; then
    cmake --build "$build" --target layout_bench >/dev/null
fi

# The node process is started once by layout_bench and driven over pipes.
exec "$build/bench/layout/layout_bench" \
    --reference-command "exec node '$here/d3_compare.js' '$scratch'" "$@"
