#!/usr/bin/env bash
# Installs everything the build, the tests, the demo, the libFuzzer runs, the Windows cross build
# with its Wine run, the packages and the web page's browser tests need on Debian 12.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config \
    qt6-base-dev libgl-dev libxkbcommon-dev fonts-dejavu-core fonts-wqy-microhei \
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev libcpp-httplib-dev \
    libboost-dev iproute2 util-linux clang-format clang libclang-rt-14-dev \
    g++-mingw-w64-x86-64-posix googletest wine wine64 \
    desktop-file-utils dpkg-dev prometheus chromium nodejs >/dev/null
# Debian's nodejs comes without npm, which is its own package; a Node.js from elsewhere (the
# NodeSource packages) brings its own npm and refuses Debian's.
command -v npm >/dev/null || $SUDO apt-get install -y -qq --no-install-recommends npm >/dev/null
# The browser tests' driver and accessibility checker, at the versions of the lockfile.
npm ci --prefix "$(cd "$(dirname "$0")/.." && pwd)/tests/web" --no-audit --no-fund >/dev/null
