#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a virtual X server.
#   ./test.sh             Release build in build/
#   ./test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan      ThreadSanitizer build in build-tsan/: the tests without a
#                         display and those of work on worker threads
#   ./test.sh --fuzz SECONDS  runs the loader's fuzz target that long (clang, build-fuzz/)
# Extra arguments after the options go to ctest (for example -R Loader).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

sanitize=0
tsan=0
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=1
    shift
elif [ "${1:-}" = "--tsan" ]; then
    tsan=1
    shift
fi

tools/install-deps.sh

# ./test.sh --fuzz SECONDS: runs the loader's fuzz target (libFuzzer, clang
# build in build-fuzz/) for that long from the seed corpus in tests/fuzz/corpus;
# new inputs it finds stay in build-fuzz/corpus for the next run.
if [ "${1:-}" = "--fuzz" ]; then
    seconds=${2:-60}
    if ! command -v clang++ >/dev/null; then
        echo "test.sh --fuzz: clang++ is not installed; no fuzzing" >&2
        exit 0
    fi
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DBRANDOLIN_FUZZ=ON -DBRANDOLIN_BUILD_BENCH=OFF -DBRANDOLIN_BUILD_TESTS=OFF >/dev/null
    cmake --build build-fuzz -j2 --target fuzz_loader
    mkdir -p build-fuzz/corpus
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"
    exec build-fuzz/tests/fuzz/fuzz_loader -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
        build-fuzz/corpus tests/fuzz/corpus
fi

# Let ccache share results between checkouts in different folders (CI clones the
# repository afresh next to the developers' tree).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

if [ $sanitize -eq 1 ]; then
    build=build-asan
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBRANDOLIN_SANITIZE=ON -DBRANDOLIN_BUILD_BENCH=OFF >/dev/null
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/ubsan.supp"
elif [ $tsan -eq 1 ]; then
    build=build-tsan
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBRANDOLIN_TSAN=ON -DBRANDOLIN_BUILD_BENCH=OFF >/dev/null
    # The toolkit's and the GL driver's own threads are not ours to check.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
else
    build=build
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2

export GDK_BACKEND=x11
export NO_AT_BRIDGE=1
labels=()
if [ $tsan -eq 1 ]; then
    labels=(-L 'pure|worker')
fi
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure -j2 "${labels[@]}" "$@"
