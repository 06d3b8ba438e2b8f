#!/usr/bin/env bash
# Installs what is missing, builds (Release), makes the demo database if it is
# missing and starts Brandolin on it. Without a display the program runs under a
# virtual X server, saves a screenshot of its main window and this script prints
# the PNG's path.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

tools/install-deps.sh

# Let ccache share results between checkouts in different folders (CI clones the
# repository afresh next to the developers' tree).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target brandolin make_demo_db

if [ ! -f demo/market.db ]; then
    mkdir -p demo
    build/tools/demo/make_demo_db demo/market.db
fi

export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
if [ -z "${DISPLAY:-}" ]; then
    mkdir -p screenshots
    shot="$root/screenshots/brandolin.png"
    rm -f "$shot"
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        build/src/app/brandolin --screenshot "$shot" demo/market.db
    if [ ! -f "$shot" ]; then
        echo "no screenshot was written" >&2
        exit 1
    fi
    echo "$shot"
else
    exec build/src/app/brandolin demo/market.db "$@"
fi
