#!/usr/bin/env bash
# Builds the benchmarks optimised, without sanitizers, and runs them; extra arguments go to Google Benchmark.
# Every benchmark program runs, also after one has failed; the script then names the ones that failed and ends
# non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_TESTS=OFF -DLUMO_BENCH=ON
cmake --build build/bench -j "$(nproc)"
failed=()
for b in build/bench/bench/*_bench; do
    "$b" "$@" || {
        status=$?
        failed+=("$(basename "$b") (status $status)")
    }
done
if [ ${#failed[@]} -gt 0 ]; then
    printf 'failed: %s\n' "${failed[@]}" >&2
    exit 1
fi
