#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Installs only what is missing, so a second run takes about a second.
#   --bench  also what the benchmarks alone need (Node.js and npm for the
#            layout comparison); the build and the tests never need them.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config python3
    libwxgtk3.2-dev freeglut3-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-dev libegl-mesa0
    libsqlite3-dev libcsv-dev libfreetype-dev libfontconfig-dev libx11-dev
    libgtest-dev libbenchmark-dev sqlite3
    clang libclang-rt-dev clang-format
    xvfb xauth x11-apps imagemagick fonts-urw-base35 fonts-liberation
    fonts-dejavu-core fonts-droid-fallback
)
# Judged by the commands, not the packages: a Node.js from another source
# (whose nodejs package carries npm and conflicts with Debian's) serves as well.
if [ "${1:-}" = "--bench" ] && ! { command -v node && command -v npm; } >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
