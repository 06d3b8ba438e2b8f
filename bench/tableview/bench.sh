#!/usr/bin/env bash
# The table view on the 1,000,000-row demo table: the optimizing pass per
# column beside sorting the same values (bench_tableview, no display), then
# the view itself - optimizing pass, label-click sort beside SQLite's ORDER
# BY, fitted paints and the view's memory (bench_tableview_view, under the
# display bench/run.sh provides, or a virtual X server of its own). Run by
# bench/run.sh (which exports ROOT, BUILD and DEMO_DB); runs on its own from
# the repository root with the defaults below.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
BUILD=${BUILD:-$ROOT/build}
DEMO_DB=${DEMO_DB:-$ROOT/demo/market_1m.db}
"$BUILD/bench/tableview/bench_tableview" "$DEMO_DB"
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
cd "$ROOT" # the view reads its images from bitmaps/
if [ -n "${DISPLAY:-}" ]; then
    "$BUILD/bench/tableview/bench_tableview_view" "$DEMO_DB"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/tableview/bench_tableview_view" "$DEMO_DB"
fi
