#!/bin/sh
# Zoom into one category of the market map and back, beside the full first
# drawing; an 8000x8000 picture saved (see README.md here). Run by
# bench/run.sh with BUILD and DEMO_DB set and an X display.
set -eu
: "${BUILD:?}" "${DEMO_DB:?}"
"$BUILD/bench/zoom/bench_zoom" "$DEMO_DB" "$ROOT/bench/.scratch/zoom-8000.png"
