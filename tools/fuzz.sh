#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and runs one of them.
# Usage: bash tools/fuzz.sh NAME [seconds]    e.g. bash tools/fuzz.sh SAXParserFuzz 300
# Harnesses: one per fuzz/lumo/**/*Fuzz.cpp and fuzz/game/**/*Fuzz.cpp (SAXParserFuzz, LocaleParserFuzz,
# FontFileFuzz, PropertyFileFuzz, MIDIFileReaderFuzz, VorbisStreamFuzz, OGGVideoFuzz, StatsFileFuzz, ScreenFileFuzz,
# EffectFileFuzz, ProgressStateFuzz, MiniGameFileFuzz, SceneFileFuzz, StoryFileFuzz, MenuScreensFuzz,
# PlaySceneFuzz …), seeds in fuzz/corpus/NAME.
# With no NAME it builds them and lists them. Findings are written to build/fuzz/findings/NAME.
# `ctest --test-dir build/fuzz/fuzz` runs every harness once over its seeds after this build (tools/test.sh does
# the same in its sanitized test build, with a main of our own in place of libFuzzer's).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_SANITIZE=address \
    -DLUMO_TESTS=OFF -DLUMO_BENCH=OFF -DLUMO_FUZZ=ON
cmake --build build/fuzz -j "$(nproc)" --target lumo_fuzzers

if [ $# -lt 1 ]; then
    ctest --test-dir build/fuzz/fuzz -N | sed -n 's/^ *Test *#[0-9]*: \(.*\)Seeds$/\1/p'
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
