#!/usr/bin/env bash
# Prints the graph of the program's libraries as CMake sees it, from the build
# folder (build/ unless given), top to bottom: each line names a library and
# what it links directly, leaving out what it already gets through another
# library of the same line.
#   tools/library-graph.sh [--check] [build-folder]
# --check also walks every library, directly and transitively, and exits 1
# when one of the libraries that must run without a display (data, hierarchy,
# layout, gl/core, graphview/core, tableview/core) links wx, OpenGL, GLUT or X11,
# or when the drawing of the graph in README.md's Layout section differs from
# the one printed.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = "--check" ]; then
    check=1
    shift
fi
build=${1:-build}

tools/install-deps.sh

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Re-running CMake on a configured folder keeps its cache; --graphviz writes
# the link dependencies of every target next to the usual files.
if [ -f "$build/CMakeCache.txt" ]; then
    cmake --graphviz="$tmp/libs.dot" "$build" >"$tmp/cmake.log" 2>&1 || {
        cat "$tmp/cmake.log" >&2
        exit 2
    }
else
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release --graphviz="$tmp/libs.dot" \
        >"$tmp/cmake.log" 2>&1 || {
        cat "$tmp/cmake.log" >&2
        exit 2
    }
fi

python3 - "$tmp/libs.dot" "$check" <<'PY'
import re
import sys

dot_file, check = sys.argv[1], sys.argv[2] == "1"

# The libraries that must never reach wx or GL.
PURE = ["data", "hierarchy", "layout", "gl/core", "graphview/core", "tableview/core"]
# What counts as wx or GL among the external libraries.
GUI = re.compile(r"(^brandolin_wx$|wx_|^OpenGL::|libGL|^GLUT::|glut|^X11::|libX11)", re.I)

labels, edges = {}, {}
for line in open(dot_file):
    m = re.match(r'\s*"(node\d+)" \[ label = "([^"]*)"', line)
    if m:
        labels[m.group(1)] = m.group(2)
        continue
    m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
    if m:
        edges.setdefault(m.group(1), []).append(m.group(2))

links = {}
for src, dsts in edges.items():
    links.setdefault(labels[src], []).extend(labels[d] for d in dsts)


def is_library(name):
    # The program's own libraries; brandolin_wx only wraps the toolkit, and
    # brandolin_test* are the tests' helpers.
    return (name.startswith("brandolin_") and name != "brandolin_wx"
            and not name.startswith("brandolin_test"))


def short(name):
    if is_library(name):
        n = name[len("brandolin_"):]
        return n[:-len("_core")] + "/core" if n.endswith("_core") else n
    if name == "brandolin_wx":
        return "wx+GL"
    m = re.search(r"lib([\w+-]+?)\.(so|a)", name)
    if m:
        return m.group(1)
    return name.split("::")[-1] if "::" in name else name


libs = sorted({n for n in labels.values() if is_library(n)})
memo = {}


def reach(name):
    """Everything name links, directly or through others."""
    if name not in memo:
        memo[name] = set()
        out = set()
        for d in links.get(name, []):
            out.add(d)
            out |= reach(d)
        memo[name] = out
    return memo[name]


def level(name, seen=()):
    deps = [d for d in links.get(name, []) if is_library(d) and d not in seen]
    return 1 + max((level(d, seen + (name,)) for d in deps), default=-1)


print("Libraries, top to bottom (-> what each links directly; [..] outside libraries):")
width = max(len(short(n)) for n in libs)
drawing = []
for name in sorted(libs, key=lambda n: (-level(n), short(n))):
    direct = list(dict.fromkeys(links.get(name, [])))
    implied = set()
    for d in direct:
        implied |= reach(d)
    own = [short(d) for d in direct if is_library(d) and d not in implied]
    ext = [short(d) for d in direct if not is_library(d) and d not in implied
           and not d.startswith("-")]
    line = short(name).ljust(width)
    if own:
        line += " -> " + " ".join(sorted(own))
    if ext:
        line += ("    " if own else " -> ") + "[" + " ".join(ext) + "]"
    drawing.append(line.rstrip())
    print(drawing[-1])

if check:
    failed = False
    by_short = {short(n): n for n in libs}
    for p in PURE:
        name = by_short.get(p)
        if name is None:
            print(f"library-graph: no library {p} in the build", file=sys.stderr)
            failed = True
            continue
        bad = sorted(short(d) for d in reach(name) if GUI.search(d))
        if bad:
            print(f"library-graph: {p} links {' '.join(bad)} but must run without wx or GL",
                  file=sys.stderr)
            failed = True
    # README.md shows the drawing in the first fenced block after "The library
    # graph".
    readme = open("README.md").read()
    at = readme.find("The library graph")
    start = readme.find("```\n", at) + 4 if at >= 0 else -1
    end = readme.find("```", start) if start >= 4 else -1
    shown = readme[start:end].rstrip("\n").split("\n") if end >= 0 else []
    if shown != drawing:
        print("library-graph: the graph in README.md's Layout section is not the one above;"
              " copy the lines above into it", file=sys.stderr)
        failed = True
    if failed:
        sys.exit(1)
    print("library-graph: " + ", ".join(PURE) + " link no wx or GL")
PY
