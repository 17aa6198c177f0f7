#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the release
# build (unit, conformance, playthrough, real-window and memory-check tests,
# and the benchmarks compiled), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the lock tests under ThreadSanitizer, the
# installed package with the README's example game built against it, and a
# short bounded fuzz run of the PNG reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)
out="$root/build"
fuzz_seconds=${BRINDLE_FUZZ_SECONDS:-60}
step() { printf '\n=== %s (%s)\n' "$1" "$(date +%T)"; }

step "Release build and tests"
cmake -S "$root" -B "$out/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLE_BUILD_BENCH=ON >/dev/null
cmake --build "$out/release" -j "$jobs"
ctest --test-dir "$out/release" --output-on-failure -j "$jobs"

step "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$out/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLE_SANITIZE=address,undefined >/dev/null
cmake --build "$out/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$out/asan" --output-on-failure -j "$jobs" -LE "window|valgrind"

step "ThreadSanitizer: lock tests"
cmake -S "$root" -B "$out/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLE_SANITIZE=thread -DBRINDLE_BUILD_SDL=OFF >/dev/null
cmake --build "$out/tsan" -j "$jobs" --target tests_engine_locks
TSAN_OPTIONS=halt_on_error=1 "$out/tsan/tests/engine/tests_engine_locks" --gtest_filter='*Lock*'

step "Installed package and the example game"
prefix="$out/prefix"
rm -rf "$prefix" "$out/example"
cmake --install "$out/release" --prefix "$prefix" >/dev/null
cmake -S "$root/examples/hello" -B "$out/example" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$out/example" -j "$jobs"

step "Fuzzing the PNG reader for ${fuzz_seconds} s"
CC=clang CXX=clang++ cmake -S "$root" -B "$out/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLE_BUILD_FUZZ=ON -DBRINDLE_BUILD_TESTS=OFF -DBRINDLE_BUILD_SDL=OFF >/dev/null
cmake --build "$out/fuzz" -j "$jobs" --target fuzz_png
bash "$root/fuzz/png/run.sh" "$out/fuzz/fuzz/png/fuzz_png" "$fuzz_seconds"

step "All tests passed"
