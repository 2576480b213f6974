#!/usr/bin/env bash
# Builds the game and starts it on the demo data in data/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=OFF -DLUMO_BENCH=OFF
cmake --build build/release -j "$(nproc)"

game=build/release/src/lumo_game
if [ ! -x "$game" ]; then
    echo "The desktop host is not built yet: there is no game to start." >&2
    exit 1
fi
cd data && exec "../$game" "$@"
