#!/usr/bin/env bash
# Builds the program and starts the game in a window on its data (data/ and the generated assets, put beside the
# executable by the build). Arguments are settings (key=value) that override the game's config.ini.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=OFF -DLUMO_BENCH=OFF
cmake --build build/release -j "$(nproc)"

exec build/release/src/lumo fullscreen=false "$@"
