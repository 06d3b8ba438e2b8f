#!/usr/bin/env bash
# Runs every benchmark and prints one table: figure, ours, floor, ratio, goal, met.
#   bench/run.sh            all benchmark folders
#   bench/run.sh data glgrid  only these folders
#   bench/run.sh scale     the ten-million-row runs (never part of the full run)
# Builds the benchmarks (Release, build/), makes the 1,000,000-row demo database
# demo/market_1m.db when it is missing, then runs each bench/<folder>/bench.sh
# in turn under one virtual X server. Each of them prints its figures as lines
#   @figure<TAB>figure<TAB>ours<TAB>floor<TAB>ratio<TAB>goal<TAB>met
# (everything else it prints is shown as it comes). The table comes last; the
# raw output is kept in bench/.scratch/last-run.txt. See bench/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

if [ "${1:-}" != "--inside" ]; then
    tools/install-deps.sh
    export CCACHE_BASEDIR="$ROOT"
    export CCACHE_NOHASHDIR=1
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRANDOLIN_BUILD_BENCH=ON >/dev/null
    cmake --build build -j2
    if [ ! -f demo/market_1m.db ]; then
        mkdir -p demo
        build/tools/demo/make_demo_db --rows 1000000 demo/market_1m.db
    fi
    mkdir -p bench/.scratch
    export GDK_BACKEND=x11 NO_AT_BRIDGE=1
    # One virtual X server for every benchmark; the table is printed inside it.
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" --inside "$@"
fi
shift

export ROOT
export BUILD="$ROOT/build"
export DEMO_DB="$ROOT/demo/market_1m.db"

folders=("$@")
# Folders that take minutes and several GB of memory run only when named
# (bench/run.sh scale).
named_only=" scale "
if [ ${#folders[@]} -eq 0 ]; then
    for f in bench/*/bench.sh; do
        folder=$(basename "$(dirname "$f")")
        case "$named_only" in
        *" $folder "*)
            echo "(bench/$folder runs only when named: bench/run.sh $folder)"
            continue
            ;;
        esac
        folders+=("$folder")
    done
fi

raw="$ROOT/bench/.scratch/last-run.txt"
: >"$raw"
status=0
for folder in "${folders[@]}"; do
    script="bench/$folder/bench.sh"
    if [ ! -f "$script" ]; then
        echo "no benchmark folder: $folder" >&2
        status=1
        continue
    fi
    echo "=== $folder"
    # Figures go to the raw file; everything else is shown as it comes.
    set +e
    bash "$script" 2>&1 | tee -a "$raw" | grep -v '^@figure'
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -ne 0 ]; then
        echo "!!! bench/$folder/bench.sh failed" >&2
        status=1
    fi
done

echo
awk -F'\t' '
    $1 == "@figure" {
        n++
        for (i = 2; i <= 7; i++) {
            cell[n, i] = $i
            if (length($i) > w[i]) w[i] = length($i)
        }
    }
    END {
        split("figure ours floor ratio goal met", head, " ")
        for (i = 2; i <= 7; i++) if (length(head[i - 1]) > w[i]) w[i] = length(head[i - 1])
        line = ""
        for (i = 2; i <= 7; i++) line = line sprintf("%-*s  ", w[i], head[i - 1])
        print line
        line = ""
        for (i = 2; i <= 7; i++) { s = ""; for (k = 0; k < w[i]; k++) s = s "-"; line = line s "  " }
        print line
        for (r = 1; r <= n; r++) {
            line = ""
            for (i = 2; i <= 7; i++) line = line sprintf("%-*s  ", w[i], cell[r, i])
            print line
        }
    }' "$raw"
exit $status
