#!/usr/bin/env bash
# The main window while the 1,000,000-row demo file loads: the longest gap of
# its event loop (goal: at most 100 ms), and the load's time on the worker
# beside the same load on the GUI thread.
# Needs BUILD and DEMO_DB (set by bench/run.sh).
set -euo pipefail
: "${BUILD:?}" "${DEMO_DB:?}"
"$BUILD/bench/app/bench_load_stall" "$DEMO_DB"
