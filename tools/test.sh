#!/usr/bin/env bash
# Builds and runs every test. First the static checks: every C++ file against .clang-format, and clang-tidy
# (.clang-tidy) over every source of src/ with the flags of the sanitized build; a finding of either ends the
# script. Then the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, with every benchmark program
# run once, briefly, and every fuzz harness once over its seeds (built in the same build, with a main of our own in
# place of libFuzzer's; tools/fuzz.sh makes the libFuzzer programs); then the threaded suites (test suites whose
# name ends in "Threads") again under ThreadSanitizer. Headless: the unit tests use SDL's dummy drivers; the
# engine demo's test (EngineDemoOnXvfb) starts an X server of its own with xvfb-run. Each step ends with CTest's
# summary and the first failing one ends the script.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh

jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=address -DLUMO_BENCH=ON
git ls-files -z 'src/*.cpp' | xargs -0 -P "$jobs" -n 4 clang-tidy -p build/asan --quiet
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan -j "$jobs" --output-on-failure

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMO_SANITIZE=thread -DLUMO_BENCH=OFF
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan -j "$jobs" --output-on-failure -R 'Threads$'
