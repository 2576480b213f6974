#!/usr/bin/env bash
# Builds the program and starts it in a window on the demo data (data/, copied beside the executable by the
# build). Arguments are settings (key=value) that override the demo's config.ini.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=OFF -DLUMO_BENCH=OFF
cmake --build build/release -j "$(nproc)"

exec build/release/src/lumo fullscreen=false "$@"
