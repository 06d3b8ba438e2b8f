#!/usr/bin/env bash
# Applying "Market map scenario 1" to the 1,000,000-row demo table beside
# SQLite's ORDER BY of the same grouping, then the view's redraw and hover
# (see README.md here). Run by bench/run.sh (which exports ROOT, BUILD and
# DEMO_DB and provides the display); runs on its own from the repository root
# with the defaults below.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
BUILD=${BUILD:-$ROOT/build}
DEMO_DB=${DEMO_DB:-$ROOT/demo/market_1m.db}
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$ROOT"
if [ -n "${DISPLAY:-}" ]; then
    "$BUILD/bench/scenarios/bench_scenario_apply" "$DEMO_DB"
else
    xvfb-run -a -s "-screen 0 1600x1200x24" "$BUILD/bench/scenarios/bench_scenario_apply" "$DEMO_DB"
fi
