#!/usr/bin/env bash
# A built view (category, name, date by month; size open, colour close) on the
# 1,000,000-row demo table beside SQLite's GROUP BY of the same levels, and
# the tooltip's latency. Run by bench/run.sh (which exports ROOT, BUILD and
# DEMO_DB and provides the display); runs on its own from the repository root
# with the defaults below.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
BUILD=${BUILD:-$ROOT/build}
DEMO_DB=${DEMO_DB:-$ROOT/demo/market_1m.db}
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$ROOT"
if [ -n "${DISPLAY:-}" ]; then
    "$BUILD/bench/builtview/bench_built_view" "$DEMO_DB"
else
    xvfb-run -a -s "-screen 0 1600x1200x24" "$BUILD/bench/builtview/bench_built_view" "$DEMO_DB"
fi
