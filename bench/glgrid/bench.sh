#!/usr/bin/env bash
# Paint time of the GL grid (see README.md). Uses $BUILD and $DEMO_DB when
# set (bench/run.sh sets them); starts a virtual X server when there is no
# display.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
ROOT="${ROOT:-$(cd "$here/../.." && pwd)}"
BUILD="${BUILD:-$ROOT/build}"
bin="$BUILD/bench/glgrid/bench_glgrid_paint"
if [ ! -x "$bin" ]; then
    echo "bench_glgrid_paint is not built (cmake --build $BUILD --target bench_glgrid_paint)" >&2
    exit 1
fi
export GDK_BACKEND=x11 NO_AT_BRIDGE=1
if [ -n "${DISPLAY:-}" ]; then
    "$bin" "${DEMO_DB:-}"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "${DEMO_DB:-}"
fi
