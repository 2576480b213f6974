#!/usr/bin/env bash
# Builds the benchmarks optimised, without sanitizers, and runs them; extra arguments go to Google Benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=OFF -DLUMO_BENCH=ON
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bench/*_bench; do
    "$b" "$@"
done
