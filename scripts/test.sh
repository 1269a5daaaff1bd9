#!/usr/bin/env bash
# The whole test suite: the formatting check, a Release build with every test (the host check of the built
# bundles among them; a warning in the project's own sources fails the build), then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# Fresh clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"

bash scripts/setup.sh
bash scripts/format.sh --check
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
(cd build && ctest --output-on-failure --parallel "$jobs")

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs" --target qx_tests
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --parallel "$jobs")
