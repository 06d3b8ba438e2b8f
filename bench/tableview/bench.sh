#!/usr/bin/env bash
# The table view's optimizing pass: a cushion tree per column of the
# 1,000,000-row demo table, beside sorting the same values. Run by bench/run.sh
# (which exports ROOT, BUILD and DEMO_DB); runs on its own from the repository
# root with the defaults below.
set -euo pipefail
ROOT=${ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
BUILD=${BUILD:-$ROOT/build}
DEMO_DB=${DEMO_DB:-$ROOT/demo/market_1m.db}
exec "$BUILD/bench/tableview/bench_tableview" "$DEMO_DB"
