#!/usr/bin/env bash
# Installs what is missing, builds (Release), makes the demo database if it is
# missing and starts Brandolin on it. Without a display the program runs under a
# virtual X server and saves pictures of its main window (the database view, and
# a graphical view and a table view of the demo table); this script prints the
# PNGs' paths.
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
if [ ! -f demo/sales.db ]; then
    build/tools/demo/make_demo_db --sales demo/sales.db
fi

export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
if [ -z "${DISPLAY:-}" ]; then
    # Without a display: pictures of the database view and of a graphical view
    # and a fitted table view of the demo table, each made by the program under
    # a virtual X server.
    mkdir -p screenshots
    shoot() { # shoot NAME ARGS...: saves screenshots/NAME.png and prints its path
        local shot="$root/screenshots/$1.png"
        shift
        rm -f "$shot"
        xvfb-run -a -s "-screen 0 1280x1024x24" \
            build/src/main/brandolin --screenshot "$shot" "$@" demo/market.db
        if [ ! -f "$shot" ]; then
            echo "no screenshot was written: $shot" >&2
            exit 1
        fi
        echo "$shot"
    }
    shoot brandolin
    shoot graph --graph quotes --size 1200x900
    shoot market-map --graph quotes --scenario "Market map scenario 1" --size 1200x900
    shoot table --table quotes --fit --size 1200x900
    shoot built-view --graph sales --group-by "department,product,region" --size-by amount \
        --colour-by margin --labels 2 --size 1200x900 demo/sales.db
else
    exec build/src/main/brandolin demo/market.db "$@"
fi
