#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs one of them.
# Usage: bash tools/fuzz.sh NAME [seconds]    e.g. bash tools/fuzz.sh SAXParserFuzz 300
# Harnesses: SAXParserFuzz, LocaleParserFuzz, FontFileFuzz, PropertyFileFuzz, MIDIFileReaderFuzz,
# VorbisStreamFuzz, OGGVideoFuzz, StatsFileFuzz, ScreenFileFuzz (seeds in fuzz/corpus/NAME).
# With no NAME it lists the harnesses. Findings are written to build/fuzz/findings/NAME.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=address \
    -DLUMO_TESTS=OFF -DLUMO_BENCH=OFF -DLUMO_FUZZ=ON
cmake --build build/fuzz -j "$(nproc)"

if [ $# -lt 1 ]; then
    ls build/fuzz/fuzz | grep 'Fuzz$' || true
    exit 0
fi
name=$1
seconds=${2:-120}
corpus=fuzz/corpus/$name
findings=build/fuzz/findings/$name
mkdir -p "$findings" "$corpus"
work=$(mktemp -d)
cp -r "$corpus"/. "$work"/ 2>/dev/null || true
"build/fuzz/fuzz/$name" "$work" -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1
