#!/bin/sh
# Cushion shading beside the buffer fill, and a full drawing of the demo
# table through the renderer map (see README.md here). Run by bench/run.sh
# with BUILD and DEMO_DB set and an X display for the drawing.
set -eu
: "${BUILD:?}" "${DEMO_DB:?}"
"$BUILD/bench/graphview/cushion/cushion_bench"
"$BUILD/bench/graphview/draw/bench_renderer_map_draw" "$DEMO_DB" quotes
