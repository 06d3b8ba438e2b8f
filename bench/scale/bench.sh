#!/usr/bin/env bash
# The program on the ten-million-row demo table, end to end: the load, the
# table view's first fitted picture and the market map, with their wall times
# and peak memory per row (see README.md here). Makes demo/market_10m.db
# (about 600 MB) when it is missing. Run by bench/run.sh only when named
# (bench/run.sh scale): it takes minutes and several GB of memory.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
BUILD=${BUILD:-$ROOT/build}
BIG_DB=${BIG_DB:-$ROOT/demo/market_10m.db}
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$ROOT"
if [ ! -f "$BIG_DB" ]; then
    mkdir -p "$(dirname "$BIG_DB")"
    "$BUILD/tools/demo/make_demo_db" --rows 10000000 "$BIG_DB"
fi
mkdir -p bench/.scratch
if [ -n "${DISPLAY:-}" ]; then
    "$BUILD/bench/scale/bench_scale" "$BUILD/src/main/brandolin" "$BIG_DB" "$ROOT/bench/.scratch"
else
    xvfb-run -a -s "-screen 0 1600x1200x24" \
        "$BUILD/bench/scale/bench_scale" "$BUILD/src/main/brandolin" "$BIG_DB" "$ROOT/bench/.scratch"
fi
